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
#include "jury/solver.h"

#include <algorithm>
#include <limits>
#include <map>
#include <queue>

namespace {

constexpr int64_t unbounded = std::numeric_limits<int32_t>::max();

class FlowNetwork {
public:
    explicit FlowNetwork(int nodes) : first_(static_cast<size_t>(nodes), -1) {}

    int addEdge(int from, int to, int64_t capacity)
    {
        edges_.push_back({to, first_[static_cast<size_t>(from)], capacity});
        first_[static_cast<size_t>(from)] = static_cast<int>(edges_.size()) - 1;
        edges_.push_back({from, first_[static_cast<size_t>(to)], 0});
        first_[static_cast<size_t>(to)] = static_cast<int>(edges_.size()) - 1;
        return static_cast<int>(edges_.size()) - 2;
    }

    int64_t flowOn(int edge) const { return edges_[static_cast<size_t>(edge) ^ 1].capacity; }
    void push(int edge, int64_t amount)
    {
        edges_[static_cast<size_t>(edge)].capacity -= amount;
        edges_[static_cast<size_t>(edge) ^ 1].capacity += amount;
    }

    // Dinic's algorithm, pushing as much as it can along each search.
    int64_t maxFlow(int source, int sink)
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
        int to;
        int next;
        int64_t capacity; // remaining
    };

    // Levels up to the sink's; nodes farther away cannot be on a shortest path.
    bool levelGraph(int source, int sink)
    {
        level_.assign(first_.size(), -1);
        std::queue<int> queue;
        level_[static_cast<size_t>(source)] = 0;
        queue.push(source);
        while (!queue.empty()) {
            int node = queue.front();
            queue.pop();
            if (level_[static_cast<size_t>(sink)] >= 0 &&
                level_[static_cast<size_t>(node)] >= level_[static_cast<size_t>(sink)])
                break;
            for (int e = first_[static_cast<size_t>(node)]; e >= 0; e = edges_[static_cast<size_t>(e)].next) {
                const Edge& edge = edges_[static_cast<size_t>(e)];
                if (edge.capacity > 0 && level_[static_cast<size_t>(edge.to)] < 0) {
                    level_[static_cast<size_t>(edge.to)] = level_[static_cast<size_t>(node)] + 1;
                    queue.push(edge.to);
                }
            }
        }
        return level_[static_cast<size_t>(sink)] >= 0;
    }

    int64_t augment(int node, int sink, int64_t limit)
    {
        if (node == sink)
            return limit;
        int64_t total = 0;
        for (int& e = next_[static_cast<size_t>(node)]; e >= 0; e = edges_[static_cast<size_t>(e)].next) {
            Edge& edge = edges_[static_cast<size_t>(e)];
            if (edge.capacity <= 0 || level_[static_cast<size_t>(edge.to)] != level_[static_cast<size_t>(node)] + 1)
                continue;
            int64_t pushed = augment(edge.to, sink, std::min(limit - total, edge.capacity));
            edge.capacity -= pushed;
            edges_[static_cast<size_t>(e) ^ 1].capacity += pushed;
            total += pushed;
            if (total == limit)
                break; // this edge may have room left for the next search
        }
        return total;
    }

    std::vector<Edge> edges_;
    std::vector<int> first_, next_, level_;
};

} // namespace

Plan solve(const std::vector<PerformerEvent>& sequence)
{
    // Each event is one node on the chain of the wing it happens at: the
    // wing's state just before an entrance, or just after an exit.
    const int eventTotal = static_cast<int>(sequence.size());
    const int source = eventTotal, sink = eventTotal + 1;
    FlowNetwork network(eventTotal + 2);
    auto wingOf = [&](int time) { return sequence[static_cast<size_t>(time)].fromLeft ? 0 : 1; };

    std::vector<int> edgeInto(static_cast<size_t>(eventTotal)); // from the wing's previous node, or the source
    int startEdge[2] = {-1, -1}, endEdge[2] = {-1, -1}, last[2] = {source, source};
    for (int time = 0; time < eventTotal; time++) {
        int wing = wingOf(time);
        edgeInto[static_cast<size_t>(time)] = network.addEdge(last[wing], time, unbounded);
        if (last[wing] == source)
            startEdge[wing] = edgeInto[static_cast<size_t>(time)];
        last[wing] = time;
    }
    for (int wing : {0, 1})
        if (last[wing] != source)
            endEdge[wing] = network.addEdge(last[wing], sink, unbounded);

    // A singer's microphone is fixed: it comes from the source along his
    // entrance wing and goes on to the sink along his exit wing. Anyone else
    // may carry one from his entrance node to his exit node.
    std::vector<int> carry, entranceTime;
    std::vector<bool> sings;
    std::vector<int64_t> takenAt(static_cast<size_t>(eventTotal), 0), returnedAt(static_cast<size_t>(eventTotal), 0);
    std::map<int, size_t> openEntrance; // performer, index into carry
    for (int time = 0; time < eventTotal; time++) {
        const PerformerEvent& event = sequence[static_cast<size_t>(time)];
        if (event.enters) {
            openEntrance[event.performer] = carry.size();
            carry.push_back(-1);
            sings.push_back(event.sings);
            entranceTime.push_back(time);
            continue;
        }
        size_t index = openEntrance.at(event.performer);
        openEntrance.erase(event.performer);
        if (sings[index]) {
            takenAt[static_cast<size_t>(entranceTime[index])]++;
            returnedAt[static_cast<size_t>(time)]++;
        } else {
            carry[index] = network.addEdge(entranceTime[index], time, 1);
        }
    }

    // A first flow in which each wing holds just enough microphones for its
    // own singers, reused as they come back: a chain carries the wing's
    // count before each of its eventTotal. Only the surplus of this flow over
    // the optimum, usually small, is left for the max-flow search.
    for (int wing : {0, 1}) {
        int64_t count = 0, lowest = 0;
        for (int time = 0; time < eventTotal; time++) {
            if (wingOf(time) != wing)
                continue;
            count += returnedAt[static_cast<size_t>(time)] - takenAt[static_cast<size_t>(time)];
            lowest = std::min(lowest, count);
        }
        count = -lowest; // the starting count
        for (int time = 0; time < eventTotal; time++) {
            if (wingOf(time) != wing)
                continue;
            network.push(edgeInto[static_cast<size_t>(time)], count);
            count += returnedAt[static_cast<size_t>(time)] - takenAt[static_cast<size_t>(time)];
        }
        if (endEdge[wing] >= 0)
            network.push(endEdge[wing], count);
    }

    // What can be sent back from the sink to the source is the surplus.
    network.maxFlow(sink, source);

    Plan plan;
    plan.left = startEdge[0] >= 0 ? network.flowOn(startEdge[0]) : 0;
    plan.right = startEdge[1] >= 0 ? network.flowOn(startEdge[1]) : 0;
    for (size_t i = 0; i < carry.size(); i++)
        plan.picks.push_back(sings[i] ? 1 : carry[i] >= 0 ? static_cast<int>(network.flowOn(carry[i])) : 0);
    return plan;
}

std::string planText(const Plan& plan)
{
    std::string text = std::to_string(plan.left) + " " + std::to_string(plan.right) + "\r\n";
    for (size_t i = 0; i < plan.picks.size(); i++)
        text += (plan.picks[i] ? "1" : "0") + std::string(i % 40 == 39 || i + 1 == plan.picks.size() ? "\r\n" : " ");
    return text;
}
