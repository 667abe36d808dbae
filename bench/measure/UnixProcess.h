#pragma once
// Under Wine every Windows process is a Unix process, and the kernel's counts for it are exact.
// Wine 8 answers GetProcessTimes for another process from what its server knows, which stops
// moving once the process runs, counts its own in steps of 10 ms and has no cycle times
// (QueryProcessCycleTime fails with ERROR_CALL_NOT_IMPLEMENTED); these read /proc instead.
#include <windows.h>
#include <string>

// True when the Unix processes can be seen (under Wine, through its drive for the root).
bool HasUnixProcesses();

// The Unix process id of the running process whose command line holds token; 0 when there is
// none (not under Wine, or not started yet).
unsigned long FindUnixProcess(const std::string& token);

// User plus kernel time of the Unix process so far, in milliseconds, in steps of 10 ms (the
// clock ticks of /proc/<pid>/stat, threads that ended included); negative when unreadable.
double UnixCpuMilliseconds(unsigned long unixPid);

// Time on the processor so far of the process's threads that are alive now, in milliseconds
// counted in nanoseconds (the scheduler's /proc/<pid>/task/<tid>/schedstat); negative when
// unreadable. Between two readings with the same threads alive it is exact.
double UnixRunMilliseconds(unsigned long unixPid);

// The memory figures of /proc/<pid>/status, in KiB (0 when unreadable): the peak resident set
// (VmHWM, what Wine reports as the peak working set), the private pages resident now (RssAnon,
// what Wine reports as private bytes) and the private writable address space now (VmData).
struct UnixMemory {
    unsigned long peakResidentKib = 0;
    unsigned long privateKib = 0;
    unsigned long dataKib = 0;
};
UnixMemory UnixMemoryOf(unsigned long unixPid);
