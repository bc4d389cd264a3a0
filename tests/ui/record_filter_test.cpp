// The recording filter over real widgets: while armed, keys and buttons of
// the window become hook records and reach no widget (no focus move, no
// click, no typing); auto-repeats are dropped; the stop button, other
// windows and a disarmed filter leave events alone; losing the focus is told.
#include <cstdint>
#include <utility>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include "ui/record_filter.h"

using vandrel::platform::KeyRecord;
using vandrel::ui::RecordFilter;

class RecordFilterTest : public QObject {
    Q_OBJECT

    static constexpr quint32 kNative = 8;  // X11 and Wayland: evdev code + 8

    struct Key {
        KeyRecord record;
        bool down;
    };
    struct Mouse {
        std::uint32_t message;
        int xButton;
    };

    struct Window {
        QWidget root;
        QLineEdit* edit = nullptr;
        QPushButton* button = nullptr;
        QPushButton* stop = nullptr;
        std::vector<Key> keys;
        std::vector<Mouse> mice;
        int focusLost = 0;
        int buttonClicks = 0;
        int stopClicks = 0;
        RecordFilter filter{{[this](const KeyRecord& r, bool down) {
                                 keys.push_back({r, down});
                             },
                             [this](std::uint32_t m, int x) {
                                 mice.push_back({m, x});
                             },
                             [this] { ++focusLost; }}};

        Window() {
            auto* box = new QVBoxLayout(&root);
            edit = new QLineEdit(&root);
            button = new QPushButton(QStringLiteral("button"), &root);
            stop = new QPushButton(QStringLiteral("stop"), &root);
            box->addWidget(edit);
            box->addWidget(button);
            box->addWidget(stop);
            QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
            QObject::connect(stop, &QPushButton::clicked, [this] { ++stopClicks; });
            root.show();
            QApplication::setActiveWindow(&root);
            button->setFocus();
            qApp->installEventFilter(&filter);
        }
        ~Window() { qApp->removeEventFilter(&filter); }
    };

    // As the window system delivers it: to the window, which hands it on.
    static void SendKey(QWidget& root, QEvent::Type type, int key, quint32 evdev, const QString& text = {},
                        bool autoRepeat = false) {
        QKeyEvent event(type, key, {}, evdev + kNative, 0, 0, text, autoRepeat);
        QApplication::sendEvent(root.windowHandle(), &event);
    }
    static void Tap(QWidget& root, int key, quint32 evdev, const QString& text = {}) {
        SendKey(root, QEvent::KeyPress, key, evdev, text);
        SendKey(root, QEvent::KeyRelease, key, evdev, text);
    }

private slots:
    void keysBecomeRecordsAndReachNoWidget() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        w.filter.Arm(&w.root, w.stop);
        SendKey(w.root, QEvent::KeyPress, Qt::Key_Shift, 42);
        SendKey(w.root, QEvent::KeyPress, Qt::Key_A, 30, QStringLiteral("A"));
        for (int i = 0; i < 3; ++i) {  // a held key
            SendKey(w.root, QEvent::KeyRelease, Qt::Key_A, 30, QStringLiteral("A"), true);
            SendKey(w.root, QEvent::KeyPress, Qt::Key_A, 30, QStringLiteral("A"), true);
        }
        SendKey(w.root, QEvent::KeyRelease, Qt::Key_A, 30, QStringLiteral("A"));
        SendKey(w.root, QEvent::KeyRelease, Qt::Key_Shift, 42);
        Tap(w.root, Qt::Key_Tab, 15);
        Tap(w.root, Qt::Key_Space, 57, QStringLiteral(" "));  // would click the focused button
        Tap(w.root, Qt::Key_unknown, 500);                    // no key of the table

        const std::vector<std::pair<std::uint8_t, bool>> expected{{0x2A, true},  {0x1E, true}, {0x1E, false},
                                                                  {0x2A, false}, {0x0F, true}, {0x0F, false},
                                                                  {0x39, true},  {0x39, false}};
        QCOMPARE(w.keys.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(w.keys[i].record.scanCode, expected[i].first);
            QCOMPARE(w.keys[i].down, expected[i].second);
        }
        QCOMPARE(QApplication::focusWidget(), w.button);
        QCOMPARE(w.buttonClicks, 0);

        // A shortcut override is accepted: the key is no shortcut.
        QKeyEvent overrideEvent(QEvent::ShortcutOverride, Qt::Key_A, {}, 30 + kNative, 0, 0, QStringLiteral("a"));
        QApplication::sendEvent(w.button, &overrideEvent);
        QVERIFY(overrideEvent.isAccepted());
    }

    void buttonsBecomeMessagesExceptOnTheStopButton() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        w.filter.Arm(&w.root, w.stop);
        QTest::mouseClick(w.button, Qt::LeftButton);
        // A double click as the window system gives it.
        for (int i = 0; i < 2; ++i) {
            QTest::mousePress(w.button, Qt::RightButton, {}, QPoint(5, 5), 1);
            QTest::mouseRelease(w.button, Qt::RightButton, {}, QPoint(5, 5), 1);
        }
        QTest::mouseClick(w.edit, Qt::BackButton);
        QTest::mouseClick(w.edit, Qt::ForwardButton);
        QTest::mouseClick(w.edit, Qt::MiddleButton);
        // Qt may deliver the second press of a double click as a double click.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), w.edit->mapToGlobal(QPointF(5, 5)),
                                Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(w.edit, &doubleClick);
        QCOMPARE(w.buttonClicks, 0);

        struct Expected {
            std::uint32_t message;
            int xButton;
        };
        const std::vector<Expected> expected{{0x201, 0}, {0x202, 0}, {0x204, 0}, {0x205, 0}, {0x204, 0},
                                             {0x205, 0}, {0x20B, 1}, {0x20C, 1}, {0x20B, 2}, {0x20C, 2},
                                             {0x207, 0}, {0x208, 0}, {0x201, 0}};
        QCOMPARE(w.mice.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(w.mice[i].message, expected[i].message);
            QCOMPARE(w.mice[i].xButton, expected[i].xButton);
        }

        QTest::mouseClick(w.stop, Qt::LeftButton);
        QCOMPARE(w.stopClicks, 1);
        QCOMPARE(w.mice.size(), expected.size());
    }

    void leavesOtherWindowsAndADisarmedWindowAlone() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QLineEdit other;  // another top-level window
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        w.filter.Arm(&w.root, w.stop);
        QTest::keyClick(&other, Qt::Key_B);
        QTest::mouseClick(&other, Qt::LeftButton);
        QCOMPARE(other.text(), QStringLiteral("b"));
        QVERIFY(w.keys.empty());
        QVERIFY(w.mice.empty());

        w.filter.Disarm();
        w.edit->setFocus();
        QTest::keyClick(w.edit, Qt::Key_C);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(w.edit->text(), QStringLiteral("c"));
        QCOMPARE(w.buttonClicks, 1);
        QVERIFY(w.keys.empty());
        QVERIFY(w.mice.empty());
    }

    void losingTheFocusIsTold() {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.root));
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&w.root, &deactivate);
        QCOMPARE(w.focusLost, 0);  // not armed
        w.filter.Arm(&w.root, w.stop);
        QApplication::sendEvent(&w.root, &deactivate);
        QCOMPARE(w.focusLost, 1);
    }
};

QTEST_MAIN(RecordFilterTest)
#include "record_filter_test.moc"
