// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/statusbarreporter.h"

#include "core/maincontroller.h"
#include "formats/filter.h"
#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "settings/config.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// A controller and the reporter on a status bar, on a config and a format store of their own.
struct Fixture
{
    Fixture() { reporter = std::make_unique<StatusBarReporter>(&statusBar, &controller); }

    // Opens a log of these lines as the window does.
    void open(const QStringList &lines)
    {
        const QString path = dir.filePath(QStringLiteral("test.log"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString &line : lines) {
            file.write(line.toUtf8() + '\n');
        }
        file.close();
        reporter->forgetLog();
        controller.loadLog(path);
        reporter->followLog();
    }

    QLabel *label(const char *name) const
    {
        return statusBar.findChild<QLabel *>(QLatin1String(name));
    }

    QTemporaryDir dir;
    Config config{dir.filePath(QStringLiteral("config.json"))};
    LogFormatStore store{dir.filePath(QStringLiteral("logformats"))};
    MainController controller{&config, &store};
    QStatusBar statusBar;
    std::unique_ptr<StatusBarReporter> reporter;
};

} // namespace

class StatusBarReporterTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void filtersRunningAndTheLinesShown();
};

void StatusBarReporterTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale::c());
}

// While the filters decide about the lines in the background, the status bar says so; once they
// are done, it says how many lines of the log they show.
void StatusBarReporterTest::filtersRunningAndTheLinesShown()
{
    Fixture f;
    QStringList lines;
    int withSeven = 0;
    for (int i = 0; i < 300; ++i) {
        lines.append(QStringLiteral("line %1").arg(i));
        withSeven += lines.constLast().contains(QLatin1Char('7')) ? 1 : 0;
    }
    QVERIFY(!f.store.addLogFormat(QStringLiteral("plain")));
    LogFormat *format = f.store.byName(QStringLiteral("plain"));
    format->setParserPattern(QStringLiteral("(?<line>.*)"));
    f.open(lines);
    f.controller.setLogFormat(format);
    QTRY_COMPARE(f.label("lineCountLabel")->text(), QStringLiteral("300 line(s)"));
    QVERIFY(f.label("lineCountLabel")->isVisibleTo(&f.statusBar));
    QVERIFY(!f.label("scanProgressLabel")->isVisibleTo(&f.statusBar));

    format->addFilter()->setConditionText(QStringLiteral("line ~ 7"));
    // The filters start over at once, and their results come from the background.
    QVERIFY(f.label("scanProgressLabel")->isVisibleTo(&f.statusBar));
    QCOMPARE(f.label("scanProgressLabel")->text(), QStringLiteral("Filtering… 0 %"));

    QTRY_VERIFY(!f.label("scanProgressLabel")->isVisibleTo(&f.statusBar));
    QCOMPARE(f.label("lineCountLabel")->text(),
             QStringLiteral("%1 of 300 line(s)").arg(300 - withSeven));
}

QTEST_MAIN(StatusBarReporterTest)
#include "statusbarreportertest.moc"
