// The macro panel over its real layout (Qt offscreen, the widget page view):
// showing a macro of 4000 events from its file, as selecting it does;
// recording one key into a list of 3999 rows, as every key of a long
// recording does; saving 4000 rows, as every change does; moving a row up
// in a list of 4000. Painting is not measured: the event loop does not run
// between iterations.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QTableWidget>

#include "macros/macro_control.h"
#include "macros/macro_file.h"
#include "macros/macro_list.h"
#include "ui/control_factory.h"
#include "ui/find_control.h"
#include "ui/layout_loader.h"
#include "ui/widget_page_view.h"

namespace {

using namespace vandrel;
namespace fs = std::filesystem;

constexpr std::size_t kEvents = 4000;
constexpr platform::KeyRecord kA{0x1E, false, 0x41};

void StartQt() {
    static int argc = 1;
    static char name[] = "macro_editor_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

// The panel on its layout, one macro selected whose file holds `events`
// key events.
class PanelOnLayout {
public:
    explicit PanelOnLayout(std::size_t events) {
        StartQt();
        folder_ = (fs::temp_directory_path() / ("vandrel-editor-bench-" + std::to_string(::getpid()))).string() + "/";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        root_.reset(
            ui::LayoutLoader(factory_).Load(QStringLiteral(VANDREL_SKIN_DIR "XML/CustomControlXML/MacroControl.xml")));
        root_->resize(900, 600);
        root_->show();
        view_ = std::make_unique<ui::WidgetPageView>(root_.get());
        panel_ = std::make_unique<macros::CMacroControlUI>(*view_);
        panel_->SetMacroFolder(folder_);
        panel_->AddMacro();
        macros::MacroFile file{"macro_1", macros::ReadMacroList(folder_)[0].id, {}};
        for (std::size_t i = 0; i < events; ++i)
            file.events.push_back({macros::kKeyEvent, static_cast<std::uint8_t>(4 + i % 26), i % 2 == 0,
                                   static_cast<std::uint16_t>(i % 300)});
        static_cast<void>(macros::WriteMacroFile(folder_ + file.id + ".mac", file));
    }
    ~PanelOnLayout() {
        panel_.reset();
        view_.reset();
        root_.reset();
        fs::remove_all(folder_);
    }

    macros::CMacroControlUI& Panel() { return *panel_; }
    platform::IPageView& View() { return *view_; }

private:
    std::string folder_;
    ui::ControlFactory factory_;
    std::unique_ptr<QWidget> root_;
    std::unique_ptr<ui::WidgetPageView> view_;
    std::unique_ptr<macros::CMacroControlUI> panel_;
};

void BM_ShowMacroOf4000Events(benchmark::State& state) {
    PanelOnLayout page(kEvents);
    for (auto _ : state) {
        page.Panel().ShowSelectedMacro();
        benchmark::DoNotOptimize(page.View().RowCount(macros::macro_controls::kActionList));
    }
    if (page.View().RowCount(macros::macro_controls::kActionList) != static_cast<int>(kEvents))
        state.SkipWithError("the rows were not shown");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEvents));
}
BENCHMARK(BM_ShowMacroOf4000Events)->Unit(benchmark::kMillisecond);

// Each iteration records one row at the end of 3999 (the key goes down and
// up in turn, so that no press is a repeat); the row is taken away again
// outside the measurement.
void BM_RecordKeyInto3999Rows(benchmark::State& state) {
    PanelOnLayout page(kEvents - 1);
    page.Panel().ShowSelectedMacro();
    platform::ManualMillisecondClock clock;
    page.Panel().BeginRecording(macros::TimeMode::Recorded, macros::Placement::Append, clock);
    bool down = true;
    for (auto _ : state) {
        clock.Advance(10);
        if (!page.Panel().RecordKey(kA, down)) state.SkipWithError("nothing recorded");
        down = !down;
        state.PauseTiming();
        page.View().RemoveRow(macros::macro_controls::kActionList, static_cast<int>(kEvents - 1));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecordKeyInto3999Rows)->Unit(benchmark::kMicrosecond);

// The save that follows every change: 4000 rows read back and written.
void BM_SaveMacroOf4000Events(benchmark::State& state) {
    PanelOnLayout page(kEvents);
    page.Panel().ShowSelectedMacro();
    for (auto _ : state) page.Panel().SaveSelectedMacro();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kEvents));
}
BENCHMARK(BM_SaveMacroOf4000Events)->Unit(benchmark::kMillisecond);

// The row in the middle of 4000 moves up and back down.
void BM_MoveRowIn4000(benchmark::State& state) {
    PanelOnLayout page(kEvents);
    page.Panel().ShowSelectedMacro();
    page.View().SetCurrentIndex(macros::macro_controls::kActionList, static_cast<int>(kEvents / 2));
    bool up = true;
    for (auto _ : state) {
        if (!(up ? page.Panel().MoveActionUp() : page.Panel().MoveActionDown())) state.SkipWithError("no move");
        up = !up;
    }
}
BENCHMARK(BM_MoveRowIn4000)->Unit(benchmark::kMicrosecond);

}  // namespace
