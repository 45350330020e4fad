// Microphones as a flow in time. For each wing there is a chain of nodes, one
// for each event at that wing, in time order; microphones resting in a wing
// flow along its chain. A performer who takes a microphone carries one unit from
// his entrance wing, just before he enters, to his exit wing, just after he
// leaves: an edge of capacity 1, with a lower bound of 1 when he sings. The
// source feeds both chains at time 0 and the sink drains both at the end. A
// plan that passes the checker is exactly an integral flow that meets the
// lower bounds, and its starting total is the flow's value, so the answer is
// the minimum flow: a feasible flow of the singers' microphones alone, less
// the largest flow that can be pushed back from sink to source without
// touching a singer's edge.
#include "tests/flow_reference.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>

namespace {

constexpr int64_t unbounded = std::numeric_limits<int32_t>::max();
constexpr size_t none = SIZE_MAX; // no edge, or the end of a node's list

class FlowNetwork {
public:
    explicit FlowNetwork(size_t nodes) : first_(nodes, none) {}

    // The forward edge's number; its reverse is the number ^ 1.
    size_t addEdge(size_t from, size_t to, int64_t capacity)
    {
        link(from, to, capacity);
        link(to, from, 0);
        return edges_.size() - 2;
    }

    int64_t flowOn(size_t edge) const { return edges_[edge ^ 1].capacity; }
    void push(size_t edge, int64_t amount)
    {
        edges_[edge].capacity -= amount;
        edges_[edge ^ 1].capacity += amount;
    }

    // Dinic's algorithm, pushing as much as it can along each search.
    int64_t maxFlow(size_t source, size_t sink)
    {
        int64_t total = 0;
        while (levelGraph(source, sink)) {
            next_ = first_;
            total += augment(source, sink, unbounded);
        }
        return total;
    }

private:
    struct Edge {
        size_t to;
        size_t next;
        int64_t capacity; // remaining
    };

    void link(size_t from, size_t to, int64_t capacity)
    {
        edges_.push_back({to, first_[from], capacity});
        first_[from] = edges_.size() - 1;
    }

    // Levels up to the sink's; nodes farther away cannot be on a shortest path.
    bool levelGraph(size_t source, size_t sink)
    {
        level_.assign(first_.size(), -1);
        std::queue<size_t> queue;
        level_[source] = 0;
        queue.push(source);
        while (!queue.empty()) {
            size_t node = queue.front();
            queue.pop();
            if (level_[sink] >= 0 && level_[node] >= level_[sink])
                break;
            for (size_t e = first_[node]; e != none; e = edges_[e].next) {
                const Edge& edge = edges_[e];
                if (edge.capacity > 0 && level_[edge.to] < 0) {
                    level_[edge.to] = level_[node] + 1;
                    queue.push(edge.to);
                }
            }
        }
        return level_[sink] >= 0;
    }

    int64_t augment(size_t node, size_t sink, int64_t limit)
    {
        if (node == sink)
            return limit;
        int64_t total = 0;
        for (size_t& e = next_[node]; e != none; e = edges_[e].next) {
            const Edge& edge = edges_[e];
            if (edge.capacity <= 0 || level_[edge.to] != level_[node] + 1)
                continue;
            int64_t pushed = augment(edge.to, sink, std::min(limit - total, edge.capacity));
            push(e, pushed);
            total += pushed;
            if (total == limit)
                break; // this edge may have room left for the next search
        }
        return total;
    }

    std::vector<Edge> edges_;
    std::vector<size_t> first_, next_;
    std::vector<int> level_;
};

// Each event is one node on the chain of the wing it happens at: the wing's
// state just before an entrance, or just after an exit. Nodes 0 … events-1
// are the events; then come the source and the sink.
struct Stage {
    const std::vector<PerformerEvent>& sequence;
    size_t source, sink;
    FlowNetwork network;

    explicit Stage(const std::vector<PerformerEvent>& order)
        : sequence(order), source(order.size()), sink(order.size() + 1), network(order.size() + 2)
    {
    }
    int wingOf(size_t time) const { return sequence[time].fromLeft ? 0 : 1; }
};

struct WingChains {
    std::vector<size_t> edgeInto;       // each event's, from the wing's previous node or the source
    size_t startEdge[2] = {none, none}; // from the source: the starting count
    size_t endEdge[2] = {none, none};   // to the sink
};

struct Carries {
    std::vector<size_t> edge;        // each entrance's, none for a singer
    std::vector<bool> sings;         // each entrance's
    std::vector<int64_t> takenAt;    // each event's count of singers' microphones taken
    std::vector<int64_t> returnedAt; // and put back
};

WingChains chainTheWings(Stage& stage)
{
    WingChains chains;
    size_t last[2] = {stage.source, stage.source};
    for (size_t time = 0; time < stage.sequence.size(); time++) {
        int wing = stage.wingOf(time);
        chains.edgeInto.push_back(stage.network.addEdge(last[wing], time, unbounded));
        if (last[wing] == stage.source)
            chains.startEdge[wing] = chains.edgeInto.back();
        last[wing] = time;
    }
    for (int wing : {0, 1})
        if (last[wing] != stage.source)
            chains.endEdge[wing] = stage.network.addEdge(last[wing], stage.sink, unbounded);
    return chains;
}

// A singer's microphone is fixed: it comes from the source along his entrance
// wing and goes on to the sink along his exit wing. Anyone else may carry one
// from his entrance node to his exit node.
Carries addTheCarries(Stage& stage)
{
    const size_t events = stage.sequence.size();
    Carries carries{{}, {}, std::vector<int64_t>(events, 0), std::vector<int64_t>(events, 0)};
    std::vector<size_t> entranceTime;
    std::map<int, size_t> openEntrance; // performer, index into the entrances
    for (size_t time = 0; time < events; time++) {
        const PerformerEvent& event = stage.sequence[time];
        if (event.enters) {
            openEntrance[event.performer] = entranceTime.size();
            entranceTime.push_back(time);
            carries.edge.push_back(none);
            carries.sings.push_back(event.sings);
            continue;
        }
        size_t index = openEntrance.at(event.performer);
        openEntrance.erase(event.performer);
        if (carries.sings[index]) {
            carries.takenAt[entranceTime[index]]++;
            carries.returnedAt[time]++;
        } else {
            carries.edge[index] = stage.network.addEdge(entranceTime[index], time, 1);
        }
    }
    return carries;
}

// A first flow in which each wing holds just enough microphones for its own
// singers, reused as they come back: a chain carries the wing's count before
// each of its events. Only the surplus of this flow over the optimum, usually
// small, is left for the max-flow search.
void pushTheSingersFlow(Stage& stage, const WingChains& chains, const Carries& carries)
{
    const size_t events = stage.sequence.size();
    for (int wing : {0, 1}) {
        int64_t count = 0, lowest = 0;
        for (size_t time = 0; time < events; time++)
            if (stage.wingOf(time) == wing) {
                count += carries.returnedAt[time] - carries.takenAt[time];
                lowest = std::min(lowest, count);
            }
        count = -lowest; // the starting count
        for (size_t time = 0; time < events; time++)
            if (stage.wingOf(time) == wing) {
                stage.network.push(chains.edgeInto[time], count);
                count += carries.returnedAt[time] - carries.takenAt[time];
            }
        if (chains.endEdge[wing] != none)
            stage.network.push(chains.endEdge[wing], count);
    }
}

} // namespace

int64_t minimumFlowTotal(const std::vector<PerformerEvent>& sequence)
{
    Stage stage(sequence);
    WingChains chains = chainTheWings(stage);
    Carries carries = addTheCarries(stage);
    pushTheSingersFlow(stage, chains, carries);
    stage.network.maxFlow(stage.sink, stage.source); // what can be sent back is the surplus
    auto flowOrZero = [&](size_t edge) { return edge != none ? stage.network.flowOn(edge) : 0; };
    return flowOrZero(chains.startEdge[0]) + flowOrZero(chains.startEdge[1]);
}
