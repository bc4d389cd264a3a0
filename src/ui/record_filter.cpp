#include "ui/record_filter.h"

#include <algorithm>
#include <array>

#include <QKeyEvent>
#include <QMouseEvent>

namespace vandrel::ui {
namespace {

// A button's hook messages: down and up, and the X button it is.
struct ButtonMessages {
    Qt::MouseButton button;
    std::uint32_t down;
    std::uint32_t up;
    int xButton;
};

constexpr std::array kButtonMessages{
    ButtonMessages{Qt::LeftButton, 0x201, 0x202, 0},    ButtonMessages{Qt::RightButton, 0x204, 0x205, 0},
    ButtonMessages{Qt::MiddleButton, 0x207, 0x208, 0},  ButtonMessages{Qt::BackButton, 0x20B, 0x20C, 1},
    ButtonMessages{Qt::ForwardButton, 0x20B, 0x20C, 2},
};

bool IsKey(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool IsButton(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

RecordFilter::RecordFilter(Sinks sinks, QObject* parent) : QObject(parent), sinks_(std::move(sinks)) {}

void RecordFilter::Arm(QWidget* window, QWidget* stopButton) {
    window_ = window;
    stopButton_ = stopButton;
}

void RecordFilter::Disarm() {
    window_.clear();
    stopButton_.clear();
}

// Only widgets of the recording window: Qt hands a key or click first to
// the window system's window and then to the widget, which is where it is
// taken, once.
bool RecordFilter::Records(const QObject* watched) const {
    if (window_.isNull() || !watched->isWidgetType()) return false;
    return static_cast<const QWidget*>(watched)->window() == window_;
}

bool RecordFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && !window_.isNull() && watched == window_) {
        if (sinks_.focusLost) sinks_.focusLost();
        return QObject::eventFilter(watched, event);
    }
    if (!IsKey(type) && !IsButton(type)) return QObject::eventFilter(watched, event);
    if (!Records(watched)) return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Accepted, the key is not a shortcut: it arrives as a key press.
        event->accept();
        return true;
    }
    return IsKey(type) ? TakeKey(event) : TakeMouse(watched, event);
}

bool RecordFilter::TakeKey(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // A held key repeats as release-press pairs: not keys of their own.
    if (key->isAutoRepeat()) return true;
    const auto record = platform::KeyRecordForNativeScanCode(key->nativeScanCode());
    if (record && sinks_.key) sinks_.key(*record, event->type() == QEvent::KeyPress);
    return true;
}

bool RecordFilter::TakeMouse(QObject* watched, const QEvent* event) {
    const auto* widget = static_cast<const QWidget*>(watched);
    if (!stopButton_.isNull() && (widget == stopButton_ || stopButton_->isAncestorOf(widget))) return false;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto found = std::ranges::find(kButtonMessages, mouse->button(), &ButtonMessages::button);
    if (found != kButtonMessages.end() && sinks_.mouse) {
        // The second press of a double click comes as a double click.
        const bool down = event->type() != QEvent::MouseButtonRelease;
        sinks_.mouse(down ? found->down : found->up, found->xButton);
    }
    return true;
}

}  // namespace vandrel::ui
