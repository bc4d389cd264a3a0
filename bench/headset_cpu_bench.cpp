// CPU use of the headset's lighting over a few seconds of wall time: the
// headset device on the simulated headset, its lighting thread animating the
// wave at speed 4 and its LED output (twelve output reports a frame) sent on
// the stream's worker, against the same headset with a static effect
// (lighting thread parked, output refreshed once a second).
//
// What is measured is the whole process's CPU time (every thread) over a
// fixed wall window, reported as "CPU%" = CPU time / wall time x 100; 100 is
// one core busy. The simulated headset runs in this process, so its work on
// each report is part of the figure. "reports/s" counts the output reports
// the headset took.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "devices/headset/headset_device.h"
#include "platform/folders.h"
#include "sim/sim_backend.h"

namespace {

using namespace vandrel;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr std::chrono::milliseconds kWarmUp{300};
constexpr std::chrono::seconds kWindow{3};
constexpr std::uint8_t kWave = 0;
constexpr std::uint8_t kStatic = 3;

Seconds ProcessCpu() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return Seconds(static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9);
}

// A user folder of its own for the profile, and the templates beside the
// benchmark (bench/DefaultData).
class Folders {
public:
    Folders() {
        char pattern[] = "/tmp/vandrel-headset-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) root_ = pattern;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        platform::SetDefaultDataFolder((exe.parent_path() / "DefaultData").string() + "/");
    }
    ~Folders() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

private:
    std::string root_;
};

void BM_HeadsetCpu(benchmark::State& state, std::uint8_t mode) {
    const Folders folders;
    for (auto _ : state) {
        sim::SimBackend simulator;
        sim::SimFirmware& firmware = simulator.Plug(sim::SimKind::Headset);
        devices::CMorvaneDA6533Device headset(simulator);
        device_io::DeviceIdentity identity;
        identity.deviceType = device_io::DeviceType::Headset;
        headset.SetIdentity(identity);
        headset.SetLedCount(13);
        protocol::CDeviceTransport& transport = headset.Transport();
        if (!transport.WiredChannel().OpenPath(sim::SimBackend::VendorPath(sim::SimKind::Headset), true, true, true,
                                               false))
            return state.SkipWithError("simulated headset did not open");
        transport.SetLinkMode(static_cast<int>(protocol::LinkMode::Wired));
        transport.SetOpen(true);
        headset.Connect();

        profiles::LightInfo light = headset.RunningLight();
        light.SelectItem = mode;
        light.Light = 4;
        light.Speed = 4;
        light.MultiColor = 1;
        static_cast<void>(headset.SetLighting(light));
        std::this_thread::sleep_for(kWarmUp);

        const std::size_t reports = firmware.OutputReports().size();
        const Seconds cpu = ProcessCpu();
        const auto start = Clock::now();
        std::this_thread::sleep_for(kWindow);
        const Seconds wall = Clock::now() - start;
        const Seconds used = ProcessCpu() - cpu;
        const auto taken = static_cast<double>(firmware.OutputReports().size() - reports);

        state.SetIterationTime(wall.count());
        state.counters["CPU%"] = 100.0 * used.count() / wall.count();
        state.counters["reports/s"] = taken / wall.count();
    }
}

void OneWindow(benchmark::internal::Benchmark* b) { b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(BM_HeadsetCpu, animating_wave, kWave)->Apply(OneWindow);
BENCHMARK_CAPTURE(BM_HeadsetCpu, static, kStatic)->Apply(OneWindow);

}  // namespace
