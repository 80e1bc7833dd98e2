#pragma once
// A console reporter that also keeps each benchmark's CPU time (the median when repetitions are
// asked for), so a benchmark program can print its figures as multiples of the ceiling measured in
// the same run. CPU time: other work on a shared machine disturbs it less than wall time.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tarvex {

class CpuTimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    }

protected:
    // The benchmark's CPU time in its own unit; 0 when it did not run.
    double cpu_time(const std::string& name) const {
        const auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, double> times_;
};

} // namespace tarvex
