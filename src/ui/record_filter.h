// RecordFilter: while a macro is recorded, the key presses and releases and
// the mouse-button presses and releases that reach the main window's widgets
// are taken for the recording and reach no widget: Tab, Space, Enter and Esc
// neither move the focus nor press a button, and no click lands. Keys come
// as the records of a Windows-style hook (the key table); buttons as the
// hook's mouse messages (0x201 left down ... 0x20C X button up, with the X
// button: 1 back, 2 forward).
//
// Left alone: the stop button (its click ends the recording and is not
// recorded), the wheel and pointer movement, other windows (menus, message
// boxes). Qt's auto-repeat events (a held key, sent as release-press pairs)
// are dropped. When the window loses the focus the owner is told, since the
// window will not see the releases that happen meanwhile.
//
// Nothing system-wide: other programs keep their input, and keys the desktop
// reserves for itself never arrive.
#pragma once

#include <cstdint>
#include <functional>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "platform/key_table.h"

namespace vandrel::ui {

class RecordFilter : public QObject {
    Q_OBJECT

public:
    struct Sinks {
        std::function<void(const platform::KeyRecord& key, bool down)> key;
        std::function<void(std::uint32_t message, int xButton)> mouse;
        std::function<void()> focusLost;
    };

    explicit RecordFilter(Sinks sinks, QObject* parent = nullptr);

    // Events of `window`'s widgets are recorded, except those of
    // `stopButton`, until Disarm.
    void Arm(QWidget* window, QWidget* stopButton);
    void Disarm();
    bool Armed() const { return !window_.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Records(const QObject* watched) const;
    bool TakeKey(const QEvent* event);
    bool TakeMouse(QObject* watched, const QEvent* event);

    Sinks sinks_;
    QPointer<QWidget> window_;
    QPointer<QWidget> stopButton_;
};

}  // namespace vandrel::ui
