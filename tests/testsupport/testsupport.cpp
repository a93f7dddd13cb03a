// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace TestSupport
{

// Each item is read as UTF-8, so a test can write words with accents as plain string literals.
QStringList words(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An empty array comes both for an unreadable file and for an empty one; the result does not
    // tell them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Truncate empties an existing file first, so shorter data leaves none of the old content
    // behind; a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

bool appendToFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // Append writes after the bytes already there and creates a missing file; a partial write
    // returns false, as in writeFile().
    return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(data) == data.size();
}

QJsonObject readJsonObject(const QString &path)
{
    // An unreadable file, malformed JSON and a top-level array all give an empty object, since
    // object() of a null or array document is empty.
    return QJsonDocument::fromJson(readAll(path)).object();
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QStringList numberedLines(int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    return lines;
}

void addFileReplacementRows()
{
    QTest::addColumn<QString>("removal");
    QTest::addColumn<QString>("arrival");
    QTest::addColumn<bool>("seesGap");
    // Each way as a column value and as the words of a row name.
    const std::pair<const char *, const char *> removals[] = {{"delete", "delete"},
                                                              {"rename", "rename away"}};
    const std::pair<const char *, const char *> arrivals[] = {{"create", "create"},
                                                              {"rename", "rename in"}};
    // Two removals, two arrivals and both seesGap values make eight rows, the first named "delete,
    // create, seen apart" and the last "rename away, rename in, at once".
    for (const bool seesGap : {true, false}) {
        for (const auto &[removal, removalWords] : removals) {
            for (const auto &[arrival, arrivalWords] : arrivals) {
                QTest::addRow("%s, %s, %s", removalWords, arrivalWords,
                              seesGap ? "seen apart" : "at once")
                    << QString::fromLatin1(removal) << QString::fromLatin1(arrival) << seesGap;
            }
        }
    }
}

bool takeFileAway(const QString &path, const QString &removal)
{
    // Any value other than "delete" renames; QFile::rename fails when PATH.1 already exists, so a
    // second rotation needs PATH.1 gone first.
    return removal == QLatin1String("delete") ? QFile::remove(path)
                                              : QFile::rename(path, path + QStringLiteral(".1"));
}

bool bringFileIn(const QString &path, const QString &arrival, const QByteArray &data)
{
    if (arrival == QLatin1String("create"))
        return writeFile(path, data);
    // The whole content is written under PATH.new first, so the rename makes the complete file
    // appear at path in one step.
    const QString other = path + QStringLiteral(".new");
    return writeFile(other, data) && QFile::rename(other, path);
}

QWidget *toolTipLabel()
{
    // The label is a top-level widget, so only those are searched, by its object name; the first
    // match is returned.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (widget->objectName() == QLatin1String("qtooltip_label"))
            return widget;
    }
    return nullptr;
}

void hideToolTipNow()
{
    QToolTip::hideText();
    if (QWidget *label = toolTipLabel())
        label->hide();
}

std::unique_ptr<QTimer> answerModalDialog(const QMetaObject &type,
                                          const std::function<void(QDialog *)> &answer)
{
    // The caller owns the timer; because raw is the connection's context object, destroying the
    // timer also drops the lambda that captures raw.
    auto timer = std::make_unique<QTimer>();
    // Looks again on every pass of the event loop that is running, the dialog's own exec()
    // included, so that the answer comes as soon as the dialog is up and never before.
    timer->setInterval(0);
    QTimer *raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [raw, meta = &type, answer]() {
        QWidget *modal = QApplication::activeModalWidget();
        // meta->cast() gives null unless the modal widget is of the type or derives from it, so
        // any other modal dialog is passed over and the next pass looks again.
        auto *dialog = qobject_cast<QDialog *>(meta->cast(modal));
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the answer runs, so an answer that spins its own event loop or closes the
        // dialog is not entered a second time.
        raw->stop();
        answer(dialog);
    });
    timer->start();
    return timer;
}

std::unique_ptr<QTimer> answerPopupMenu(const std::function<void(QMenu *)> &answer)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(0);
    QTimer *raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [raw, answer]() {
        // Anything other than a visible menu as the topmost popup, or no popup at all, means
        // waiting for the next pass.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        raw->stop();
        answer(menu);
    });
    timer->start();
    return timer;
}

#ifdef Q_OS_UNIX
bool isWritingBeside(pid_t process, const QString &path)
{
    // The system names open files by their canonical paths.
    const QFileInfo info(path);
    // The trailing slash keeps a sibling whose name begins the same, such as logs2 beside logs,
    // from matching; both sides are bytes in the file system's encoding.
    const QByteArray directory =
        QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath()) + '/';
    const QByteArray file = directory + QFile::encodeName(info.fileName());
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process);
    const QStringList entries =
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        char target[4096];
        // readlink adds no terminating zero, so size bounds the copy; a failed readlink (-1) gives
        // an empty link that matches nothing, and pipe or socket targets are not paths and never
        // match.
        const ssize_t size = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + entry).constData(), target, sizeof target);
        const QByteArray link(target, int(std::max<ssize_t>(size, 0)));
        if (link.startsWith(directory) && link != file)
            return true;
    }
    return false;
}

std::optional<bool> killWhileSaving(const QString &path, const std::function<void(int)> &save)
{
    int progress[2];
    if (::pipe(progress) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        // A write to the closed pipe ends the child quietly instead of in the test framework's
        // crash handler.
        ::signal(SIGPIPE, SIG_IGN);
        ::close(progress[0]);
        // One byte announces each call before it begins, so the parent can count begun calls;
        // _exit rather than exit runs none of the copied parent's exit handlers or stream flushes.
        for (int call = 0;; ++call) {
            const char begun = 0;
            if (::write(progress[1], &begun, 1) != 1)
                ::_exit(1);
            save(call);
        }
    }
    ::close(progress[1]);
    // bounded(2, 10) excludes 10, giving 2 to 9; at least two begins are needed so that the gap
    // between two of them measures one call.
    const int calls = QRandomGenerator::global()->bounded(2, 10);
    int begun = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastBegin = 0;
    qint64 callNanoseconds = 1;
    // A failed fork skips the loop with child below zero; a failed read, as when the child died,
    // ends it with begun below calls, which the final check turns into an empty result.
    while (child > 0 && begun < calls) {
        char byte;
        if (::read(progress[0], &byte, 1) != 1)
            break;
        const qint64 now = clock.nsecsElapsed();
        // The gap between the last two begins, clamped to 1 ns to 1 s to stay within int for
        // bounded(): begins at 3 ms and 5 ms give 2 000 000, so the sleep lasts 0 to 1 999 999 ns
        // into the call now running.
        if (++begun > 1)
            callNanoseconds = std::clamp<qint64>(now - lastBegin, 1, 1000000000);
        lastBegin = now;
    }
    if (child < 0) {
        ::close(progress[0]);
        return std::nullopt;
    }
    // Not a wait for anything: this picks the moment of the fault within the call now running.
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(QRandomGenerator::global()->bounded(int(callNanoseconds))));
    // Stopped first, so that what it has open is what the kill interrupts.
    int status = 0;
    ::kill(child, SIGSTOP);
    // WUNTRACED makes waitpid report the stop; only a stopped child's open files are inspected,
    // since a running one could open or close them between the look and the kill.
    const bool stopped = ::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
    const bool writing = stopped && isWritingBeside(child, path);
    ::kill(child, SIGKILL);
    ::close(progress[0]);
    // Any doubt gives an empty result: the child not reaped, not stopped, dead before enough calls
    // began, or ended by something other than SIGKILL, such as a crash in save().
    if (::waitpid(child, &status, 0) != child || !stopped || begun != calls ||
        !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return std::nullopt;
    return writing;
}
#endif

std::optional<QString> makeUnusualInput(const QString &kind, const QString &path,
                                        const QString &program)
{
    const auto cannotOpen = [&path](const QString &reason) {
        return QStringLiteral("Failed to open \"%1\" : \"%2\"").arg(path, reason);
    };
    // The copy is taken from program as it is, so its content is whatever bytes that file holds;
    // only a failed copy gives an empty result.
    if (kind == QLatin1String("program"))
        return QFile::copy(program, path) ? std::optional<QString>(QString()) : std::nullopt;
    if (kind == QLatin1String("long line") || kind == QLatin1String("newlines")) {
        // The 8-byte unit repeated 50 000 000 / 8 = 6 250 000 times gives 50 000 000 bytes, and
        // one newline then ends the single line.
        const QByteArray content =
            kind == QLatin1String("newlines")
                ? QByteArray(100000, '\n')
                : QByteArray("word \xC3\xA9 ").repeated(50 * 1000 * 1000 / 8) + '\n';
        return writeFile(path, content) ? std::optional<QString>(QString()) : std::nullopt;
    }
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("pipe")) {
        // mkfifo fails when the path already exists; the expected reason here is fixed text rather
        // than the system's error string.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return std::nullopt;
        return cannotOpen(QStringLiteral("Not a regular file"));
    }
#endif
    if (kind == QLatin1String("directory")) {
        QFile probe(path);
        // Opening a directory for reading has to fail for this row to make sense; its
        // errorString() then becomes the expected reason, and an open that succeeds gives an empty
        // result.
        if (!QDir().mkdir(path) || probe.open(QIODevice::ReadOnly))
            return std::nullopt;
        return cannotOpen(probe.errorString());
    }
    if (kind == QLatin1String("later"))
        return QString();
    // Any other kind, and "pipe" on a system without Q_OS_UNIX, gives an empty result.
    return std::nullopt;
}

void addUnusualInputRows()
{
    // Every kind has a row, the pipe included on every system, where makeUnusualInput() may then
    // give an empty result.
    QTest::addColumn<QString>("kind");
    QTest::newRow("compiled program") << QStringLiteral("program");
    QTest::newRow("one line of 50 MB") << QStringLiteral("long line");
    QTest::newRow("only newlines") << QStringLiteral("newlines");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("path that appears later") << QStringLiteral("later");
}

QByteArray compressedWith(const QString &program, const QByteArray &data)
{
    QProcess process;
    // -c writes the compressed data to standard output and -q keeps messages off; a program that
    // cannot be started gives an empty array.
    process.start(program, {QStringLiteral("-c"), QStringLiteral("-q")});
    if (!process.waitForStarted())
        return {};
    // All input is written and the write channel closed before waiting, so the compressor sees the
    // end of its input; a run longer than 60 s, a crash or a nonzero exit code gives an empty
    // array.
    process.write(data);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace TestSupport
