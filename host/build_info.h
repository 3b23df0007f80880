// The version of this build and the commit it was built from, for --version and bug reports.
//
//   std::printf("stormcircuit %s (commit %s)\n", host::kBuildVersion, host::kBuildCommit);
//
// The commit is the short hash of the checkout at build time, "-modified" appended when tracked
// files differed from it, or "unknown" when the sources were not a git checkout.
#pragma once

namespace host {

extern const char* const kBuildVersion;
extern const char* const kBuildCommit;

}  // namespace host
