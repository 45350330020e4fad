// A problem package in the format ICPC-style judges read (DOMjudge, Kattis):
//
//   SHORT/problem.yaml
//   SHORT/data/sample/01.in   01.ans          the first tests, shown to contestants
//   SHORT/data/secret/02.in   02.ans  ...     the rest
//   SHORT/output_validators/microphones/build run
//   SHORT/input_validators/microphones/build run validate
//
// Each .ans is the test's reference plan, an output that passes. The output
// validator's run is the adapter itself and the input validator's run calls
// the validator copied beside it, so that a judge host needs nothing of ours
// installed. The judges know a problem by its folder's name, the short name.
#pragma once

#include <cstdint>
#include <string>

#include "jury/packaging/outputfolder.h"

inline const std::string defaultShortName = "microphones";
inline const std::string inputEnd = ".in", packageAnswerEnd = ".ans";

// Lower-case letters and digits only, at least one: the names judges accept.
bool isShortName(const std::string& name);

// The package's identity, the same for the same short name and seed on every
// machine: a UUID of version 8 (its bits our own) drawn from both.
std::string packageUuid(const std::string& shortName, uint64_t seed);

// problem.yaml, with the options that write the same package again in a
// comment; with pictures, the validator's flag that asks for them.
std::string problemYaml(const std::string& shortName, uint64_t seed, const std::string& options, bool pictures);

// The folders of an open package that its files go into.
struct PackageFolders {
    OutputFolder root, sample, secret;
};

// Opens the sample (unless there are no samples) and secret folders of the
// package open at folders.root.
bool openTestFolders(bool samples, PackageFolders& folders);

// Writes problem.yaml and the two validators, given the bytes of the adapter
// and of the validator.
bool writePackageFrame(const PackageFolders& folders, const std::string& yaml, const std::string& adapter,
                       const std::string& validator);

// Whether the package folder holds anything but the temporary files that a
// stopped run may have left of what prepare writes, in the folders it makes.
bool packageHoldsAnything(const OutputFolder& root, bool& any);

// Removes from the package folder everything prepare writes into a package
// (problem.yaml, the tests and answers, the validators) and the folders this
// leaves empty, and nothing else: the jury's own files, such as
// submissions/, stay.
bool removeEarlierPackage(const OutputFolder& root);
