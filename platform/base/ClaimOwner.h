#pragma once
// Who made a claim file in the WORK folder, written into the claim so that any program sharing the
// root can judge it itself, whatever the file system's locks show: the host name, the boot of the
// machine's system (its boot id, new at every start of the machine), the process and the moment
// it started (the system's count, which tells a process apart from a later one of the same
// number) and the process number space it runs in.
//
// A lock is proof only among the programs of one running system: a root shared over the network
// may keep no locks, or locks each machine sees alone. So a claim is judged as follows:
// - a claim of this machine since its start (same host, same boot): its program has ended when
//   nobody holds the claim's lock and, in this process number space, no process of its number and
//   start runs;
// - a claim of this host made before the machine last started: its program has ended;
// - a claim of another host: its program may still run, whatever the locks show; it is never
//   taken over, and goes only when that program ends (or when that host takes it back after a
//   start of its own);
// - a claim naming nobody (written by a program that judged by the lock alone): its lock decides.
// Where the file system keeps no locks at all, nothing of this machine can be judged ended either.
#include <optional>
#include <string>
#include <string_view>

struct ClaimOwner {
    std::string host;
    std::string boot;
    long process = 0;
    unsigned long long started = 0;
    unsigned long long processSpace = 0;
};

// This process, as it names itself in the claims it makes (read once per process).
const ClaimOwner& ThisProgram();
// The text of a claim file naming owner.
std::string ClaimText(const ClaimOwner& owner);
// The owner a claim file's text names; nothing when it names nobody (empty, or another text).
std::optional<ClaimOwner> ParseClaimText(std::string_view text);

enum class ClaimLockState {
    Free,    // this program could take the claim's lock: no program of this system holds it
    Unknown, // the file system keeps no locks
};

// Whether the program that made a claim of text has ended, as this program (self) can tell.
bool ClaimOfEndedProgram(std::string_view text, ClaimLockState lock, const ClaimOwner& self);
// Whether the process of that number and start runs in this process number space.
bool ProcessRuns(long process, unsigned long long started);
