// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatmodel.h"

#include "formats/logformat.h"
#include "formats/logformatstore.h"

#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Tests LogFormatModel, the list model over a LogFormatStore. Each store is built from format
// files written into a directory of its own. The model lists the user's formats in the store's
// order, then the built-in ones, whose display text carries a translated "(built in)" mark. It
// follows the store as it changes: an added format becomes a rowsInserted after the user's formats
// and before the built-in ones. A built-in format that is edited becomes the user's and is moved
// up with rowsMoved. Given a default format, the model shows it first as "No format (whole lines)"
// and shifts every store row down by one.
class LogFormatModelTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listsTheStoredNamesInOrder();
    void answersNothingOutsideTheList();
    void appendsAFormatAddedToTheStore();
    void ignoresARefusedFormat();
    void handsOutTheStoredFormat();
    void marksTheBuiltInFormats();
    void insertsAnAddedFormatBeforeTheBuiltInOnes();
    void movesABuiltInFormatThatBecameTheUsers();
    void defaultFormatComesFirst();

private:
    // Writes a default format file for each name into a fresh directory.
    QString makeFormatDir(const QStringList &names);

    // This directory holds every directory that makeFormatDir creates, and it is deleted along
    // with the test object.
    QTemporaryDir m_tempDir;
    // The counter gives each call a fresh directory: the first call gets formats1, the next
    // formats2.
    int m_dirCount = 0;
};

void LogFormatModelTest::initTestCase()
{
    // In test mode the standard locations point at test directories, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tempDir.isValid());
}

QString LogFormatModelTest::makeFormatDir(const QStringList &names)
{
    const QString dirPath = m_tempDir.filePath(QStringLiteral("formats%1").arg(++m_dirCount));
    // With no names, the path is returned without the directory being created, so the store must
    // cope with a directory that does not exist yet.
    if (!names.isEmpty()) {
        QDir().mkpath(dirPath);
    }
    for (const QString &name : names) {
        // Every file holds the same default format, so the files differ only in their file name.
        // The names listed by the model match these file names.
        LogFormat::createDefault()->saveToFile(dirPath + QLatin1Char('/') + name +
                                               QStringLiteral(".json"));
    }
    return dirPath;
}

void LogFormatModelTest::listsTheStoredNamesInOrder()
{
    LogFormatStore store(
        makeFormatDir({QStringLiteral("web"), QStringLiteral("App"), QStringLiteral("syslog")}));
    LogFormatModel model(&store);
    // In Fatal mode the tester stops the test at the first broken model rule, such as a wrong row
    // count or a bad parent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QCOMPARE(model.rowCount(), 3);
    // The rows come in the store's order, not in the order the names were passed: web, App, syslog
    // is listed as App, syslog, web.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("App"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("syslog"));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("web"));
    // The model is a flat list, so no row has children.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void LogFormatModelTest::answersNothingOutsideTheList()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("web")}));
    LogFormatModel model(&store);

    // Only one row exists, so index(1, 0) is invalid, and data must answer it with an empty
    // QVariant rather than fail.
    QVERIFY(!model.data(QModelIndex()).isValid());
    QVERIFY(!model.data(model.index(1, 0)).isValid());
    // The decoration and edit roles are empty, and rows cannot be edited in place.
    QVERIFY(!model.index(0, 0).data(Qt::DecorationRole).isValid());
    QVERIFY(!model.index(0, 0).data(Qt::EditRole).isValid());
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void LogFormatModelTest::appendsAFormatAddedToTheStore()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("alpha"), QStringLiteral("omega")}));
    LogFormatModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // A nullopt result means the format was accepted. The model must learn of the addition without
    // any call from the test.
    QCOMPARE(store.addLogFormat(QStringLiteral("beta")), std::nullopt);

    QCOMPARE(inserted.count(), 1);
    // The rowsInserted arguments are parent, first and last. One row goes in at 2, after alpha and
    // omega, so "beta" is appended rather than placed by name.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);
    QCOMPARE(inserted.at(0).at(2).toInt(), 2);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("beta"));
}

void LogFormatModelTest::ignoresARefusedFormat()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("web")}));
    LogFormatModel model(&store);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // A name that is already taken is refused with a message, and the model must neither grow nor
    // signal.
    QVERIFY(store.addLogFormat(QStringLiteral("web")).has_value());

    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.rowCount(), 1);
}

void LogFormatModelTest::handsOutTheStoredFormat()
{
    LogFormatStore store(makeFormatDir({}));
    QCOMPARE(store.addLogFormat(QStringLiteral("first")), std::nullopt);
    QCOMPARE(store.addLogFormat(QStringLiteral("second")), std::nullopt);
    LogFormatModel model(&store);

    // Without a default format, model row 1 is store row 1.
    LogFormat *format = model.logFormatForIndex(model.index(1, 0));
    QVERIFY(format);
    // The model returns the store's own object, so edits made through it change the stored format.
    QCOMPARE(format, store.logFormatAt(1));
    QCOMPARE(format->name(), QStringLiteral("second"));
    // A new format starts with the pattern that takes each whole line as one group.
    QCOMPARE(format->parserPattern(), QStringLiteral("(?<line>.*)"));
}

void LogFormatModelTest::marksTheBuiltInFormats()
{
    // The first directory holds the user's formats and the second the built-in ones. syslog is in
    // both and is listed once, as the user's, which leaves three rows.
    LogFormatStore store(makeFormatDir({QStringLiteral("web"), QStringLiteral("syslog")}),
                         makeFormatDir({QStringLiteral("syslog"), QStringLiteral("dpkg")}));
    LogFormatModel model(&store);

    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("syslog"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("web"));
    // User rows come first, then the built-in rows with the mark added to their display text.
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("dpkg (built in)"));
    // The name alone, for finding a format's entry.
    QCOMPARE(model.index(2, 0).data(LogFormatModel::NameRole).toString(), QStringLiteral("dpkg"));
    QCOMPARE(model.index(1, 0).data(LogFormatModel::NameRole).toString(), QStringLiteral("web"));
    // There is no row 3, so even the name role is empty there.
    QVERIFY(!model.index(3, 0).data(LogFormatModel::NameRole).isValid());

    // The mark is a translated text.
    TestSupport::MarkingTranslator translator("LogFormatModel");
    QCoreApplication::installTranslator(&translator);
    const QString marked = model.index(2, 0).data().toString();
    // The translator is removed before the comparison, so a failing QCOMPARE cannot leave it
    // installed for later tests.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(marked, QStringLiteral("[tr] dpkg (built in)"));
}

void LogFormatModelTest::insertsAnAddedFormatBeforeTheBuiltInOnes()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("web")}),
                         makeFormatDir({QStringLiteral("dpkg")}));
    LogFormatModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QCOMPARE(store.addLogFormat(QStringLiteral("app")), std::nullopt);

    QCOMPARE(inserted.count(), 1);
    // Row 1 lies after the single user format, web, and before the built-in dpkg, so the new
    // format is not appended at the end of the list.
    QCOMPARE(inserted.at(0).at(1).toInt(), 1);
    QCOMPARE(inserted.at(0).at(2).toInt(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("app"));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("dpkg (built in)"));
}

void LogFormatModelTest::movesABuiltInFormatThatBecameTheUsers()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("web")}),
                         makeFormatDir({QStringLiteral("apt"), QStringLiteral("dpkg")}));
    LogFormatModel model(&store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A persistent index follows its row through a move, which is how dpkg is found again
    // afterwards.
    const QPersistentModelIndex dpkgEntry = model.index(2, 0);
    // Until the move has begun, views see the rows where they were.
    QStringList beforeMove;
    // rowsAboutToBeMoved is sent before the model changes. Reading the rows here shows the data
    // was not reordered early, which views and the tester rely on.
    connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, this, [&] {
        for (int row = 0; row < model.rowCount(); ++row)
            beforeMove.append(model.index(row, 0).data(LogFormatModel::NameRole).toString());
    });

    // Any edit makes the built-in format the user's; changing the filter mode is just an easy edit
    // to make.
    model.logFormatForIndex(dpkgEntry)->setFilterMode(ShowMatchingLines);
    QCOMPARE(beforeMove,
             (QStringList{QStringLiteral("web"), QStringLiteral("apt"), QStringLiteral("dpkg")}));
    QCOMPARE(moved.count(), 1);
    // The rowsMoved arguments are parent, start, end, destination parent and destination row. Row
    // 2 moves to before row 1, just after web.
    QCOMPARE(moved.at(0).at(1).toInt(), 2);
    QCOMPARE(moved.at(0).at(4).toInt(), 1);
    QCOMPARE(dpkgEntry.row(), 1);
    QCOMPARE(dpkgEntry.data().toString(), QStringLiteral("dpkg"));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("apt (built in)"));
    // One dataChanged signal comes as well, because dpkg's text drops the mark.
    QCOMPARE(changed.count(), 1);

    // Already right after the user's formats: it stays in its row and loses its mark.
    const QPersistentModelIndex aptEntry = model.index(2, 0);
    // apt now sits at row 2, right after web and dpkg, so editing it needs no move. Only
    // dataChanged is sent for its own row.
    model.logFormatForIndex(aptEntry)->setFilterMode(ShowMatchingLines);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(aptEntry.row(), 2);
    QCOMPARE(aptEntry.data().toString(), QStringLiteral("apt"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), QModelIndex(aptEntry));
}

// Given the default format, the model lists it first, as no format, and keeps the store's rows,
// added and moved ones too, after it.
void LogFormatModelTest::defaultFormatComesFirst()
{
    LogFormatStore store(makeFormatDir({QStringLiteral("web")}),
                         makeFormatDir({QStringLiteral("apt"), QStringLiteral("dpkg")}));
    const std::unique_ptr<LogFormat> defaultFormat = LogFormat::createDefault();
    // The model holds the default format by pointer. defaultFormat is declared before the model,
    // so it is destroyed after it.
    LogFormatModel model(&store, defaultFormat.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto names = [&model] {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.append(model.index(row, 0).data().toString());
        return list;
    };

    QCOMPARE(names(),
             (QStringList{QStringLiteral("No format (whole lines)"), QStringLiteral("web"),
                          QStringLiteral("apt (built in)"), QStringLiteral("dpkg (built in)")}));
    // The default row has an empty name role, so looking up a format by name never lands on it.
    QCOMPARE(model.index(0, 0).data(LogFormatModel::NameRole).toString(), QString());
    QCOMPARE(model.logFormatForIndex(model.index(0, 0)), defaultFormat.get());
    QCOMPARE(model.logFormatForIndex(model.index(1, 0)), store.byName(QStringLiteral("web")));
    QCOMPARE(model.logFormatForIndex(model.index(3, 0)), store.byName(QStringLiteral("dpkg")));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QCOMPARE(store.addLogFormat(QStringLiteral("app")), std::nullopt);
    QCOMPARE(inserted.count(), 1);
    // app is store row 1, plus the default row, which makes model row 2.
    QCOMPARE(inserted.at(0).at(1).toInt(), 2);

    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    const QPersistentModelIndex dpkgEntry = model.index(4, 0);
    model.logFormatForIndex(dpkgEntry)->setFilterMode(ShowMatchingLines);
    QCOMPARE(moved.count(), 1);
    // dpkg moves from model row 4 (store row 3) to before row 3, just after app. apt keeps its
    // mark and ends up last.
    QCOMPARE(moved.at(0).at(1).toInt(), 4);
    QCOMPARE(moved.at(0).at(4).toInt(), 3);
    QCOMPARE(dpkgEntry.row(), 3);
    QCOMPARE(names(), (QStringList{QStringLiteral("No format (whole lines)"), QStringLiteral("web"),
                                   QStringLiteral("app"), QStringLiteral("dpkg"),
                                   QStringLiteral("apt (built in)")}));
}

// A core application is enough here, because the model needs no widgets.
QTEST_GUILESS_MAIN(LogFormatModelTest)
#include "logformatmodeltest.moc"
