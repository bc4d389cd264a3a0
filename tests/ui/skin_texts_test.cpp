// Every text id the skin's layouts and menus name is in every language file,
// so no control or menu item ever shows a bare id.
#include <set>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

class SkinTextsTest : public QObject {
    Q_OBJECT

private slots:
    void everyIdOfEveryLayoutIsInEveryLanguage() {
        // Layout properties, and the menus' textid attributes.
        static const QRegularExpression idProperty(
            QStringLiteral("name=\"(?:textid|tooltipid)\" stdset=\"0\"><string>([^<]+)</string>"));
        static const QRegularExpression idAttribute(QStringLiteral("\\btextid=\"([^\"]+)\""));
        int layouts = 0;
        std::set<QString> ids;
        QDirIterator files(QStringLiteral(SKIN_DIR "/XML"), {QStringLiteral("*.xml")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression* pattern : {&idProperty, &idAttribute})
                for (const auto& match : pattern->globalMatch(text)) ids.insert(match.captured(1));
            ++layouts;
        }
        QVERIFY(layouts > 10);
        QVERIFY(ids.size() > 200);
        for (const QString& name : {QStringLiteral("English.json"), QStringLiteral("Chinese.json")}) {
            QFile json(QStringLiteral(SKIN_DIR "/lang/") + name);
            QVERIFY(json.open(QIODevice::ReadOnly));
            const QJsonObject language = QJsonDocument::fromJson(json.readAll()).object();
            QVERIFY2(!language.isEmpty(), qPrintable(name));
            for (const QString& id : ids) QVERIFY2(language.contains(id), qPrintable(name + QStringLiteral(": ") + id));
        }
    }
};

QTEST_MAIN(SkinTextsTest)
#include "skin_texts_test.moc"
