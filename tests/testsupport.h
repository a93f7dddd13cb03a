// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the tests: file contents, word lists, a translator that shows which
// translation context a user-visible text went through, a recorder of warnings, and faults for
// the code that saves files.

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <thread>
#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace TestSupport
{

inline QStringList words(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// The file's bytes, or nothing when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content; whether all of data was written.
inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// data compressed by program ("gzip", "bzip2", "xz" or "zstd"), or nothing when it failed.
inline QByteArray compressedWith(const QString &program, const QByteArray &data)
{
    QProcess process;
    process.start(program, {QStringLiteral("-c"), QStringLiteral("-q")});
    if (!process.waitForStarted())
        return {};
    process.write(data);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// Translates every text of one context to "[tr] " followed by its source text, and nothing else.
class MarkingTranslator : public QTranslator
{
public:
    explicit MarkingTranslator(const char *context)
        : m_context(context)
    {}
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return QStringLiteral("[tr] ") + QString::fromUtf8(sourceText);
    }

private:
    const char *m_context;
};

// Records every warning and critical message while it lives, and hands every message on to the
// test framework, so that QTest::ignoreMessage still applies. A test names the messages it
// expects, in order, and verify() tells whether exactly those came: an unexpected warning fails
// the test as a missing one does.
class WarningRecorder
{
public:
    WarningRecorder()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningRecorder::handle);
    }
    ~WarningRecorder()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    WarningRecorder(const WarningRecorder &) = delete;
    WarningRecorder &operator=(const WarningRecorder &) = delete;

    // Expects this exact message next.
    void expectWarning(const QString &text) { expect(QtWarningMsg, text); }
    void expectCritical(const QString &text) { expect(QtCriticalMsg, text); }
    // Expects a message that the pattern matches next (the system's own error texts).
    void expectWarning(const QRegularExpression &pattern) { expect(QtWarningMsg, pattern); }

    // Compares the messages that came with the ones expected, and forgets both.
    void verify()
    {
        const QVector<Message> received = std::exchange(m_received, {});
        const QVector<Expected> expected = std::exchange(m_expected, {});
        QStringList receivedTexts;
        for (const Message &message : received)
            receivedTexts.append(message.second);
        for (int i = 0; i < std::min(received.size(), expected.size()); ++i) {
            QVERIFY2(
                received.at(i).first == expected.at(i).first &&
                    expected.at(i).second.match(received.at(i).second).hasMatch(),
                qPrintable(QStringLiteral("message %1 was: %2").arg(i).arg(received.at(i).second)));
        }
        QVERIFY2(received.size() == expected.size(),
                 qPrintable(QStringLiteral("%1 messages came, %2 were expected: %3")
                                .arg(received.size())
                                .arg(expected.size())
                                .arg(receivedTexts.join(QStringLiteral(" | ")))));
    }

private:
    using Message = std::pair<QtMsgType, QString>;
    using Expected = std::pair<QtMsgType, QRegularExpression>;

    void expect(QtMsgType type, const QString &text)
    {
        QTest::ignoreMessage(type, text.toUtf8().constData());
        m_expected.append(
            {type, QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text) +
                                      QLatin1Char('$'))});
    }
    void expect(QtMsgType type, const QRegularExpression &pattern)
    {
        QTest::ignoreMessage(type, pattern);
        m_expected.append({type, pattern});
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            s_current->m_received.append({type, message});
        s_current->m_previous(type, context, message);
    }

    static inline WarningRecorder *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QVector<Message> m_received;
    QVector<Expected> m_expected;
};

#ifdef Q_OS_UNIX
// Lowers the process's file size limit, so that writes beyond it fail as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
        : m_previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        rlimit limit{};
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        limit = m_previous;
        limit.rlim_cur = rlim_t(bytes);
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isActive() const { return m_active; }

private:
    void (*m_previousHandler)(int);
    rlimit m_previous{};
    bool m_active = false;
};

// Makes a directory refuse new files while it lives, also for a process running as root, whom
// permissions do not stop. The directory loses its write permissions; a root process then takes
// the unprivileged user 65534 as its effective user, as a program that drops its privileges does,
// after giving that user search permission on the directories above and read permission on the
// directory and its files. Everything is restored at the end.
class ReadOnlyDirectory
{
public:
    explicit ReadOnlyDirectory(const QString &path)
    {
        const QString directory = QFileInfo(path).absoluteFilePath();
        const QFile::Permissions writable =
            QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        if (::geteuid() == 0) {
            for (QString above = QFileInfo(directory).path(); above != QLatin1String("/");
                 above = QFileInfo(above).path())
                grant(above, QFile::ExeOther);
            const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
            for (const QString &file : files)
                grant(directory + QLatin1Char('/') + file, QFile::ReadOther);
            grant(directory, QFile::ReadOther | QFile::ExeOther);
        }
        m_changed.append({directory, QFile::permissions(directory)});
        if (!QFile::setPermissions(directory, m_changed.last().second & ~writable))
            return;
        m_active = ::geteuid() != 0 || (m_unprivileged = ::seteuid(65534) == 0);
    }
    ~ReadOnlyDirectory()
    {
        if (m_unprivileged && ::seteuid(0) != 0)
            qFatal("cannot take the root user back");
        std::for_each(m_changed.crbegin(), m_changed.crend(), [](const auto &change) {
            QFile::setPermissions(change.first, change.second);
        });
    }
    ReadOnlyDirectory(const ReadOnlyDirectory &) = delete;
    ReadOnlyDirectory &operator=(const ReadOnlyDirectory &) = delete;

    bool isActive() const { return m_active; }

private:
    void grant(const QString &path, QFile::Permissions permissions)
    {
        const QFile::Permissions before = QFile::permissions(path);
        if ((before & permissions) == permissions)
            return;
        m_changed.append({path, before});
        QFile::setPermissions(path, before | permissions);
    }

    QVector<std::pair<QString, QFile::Permissions>> m_changed;
    bool m_unprivileged = false;
    bool m_active = false;
};

// Whether the process has a file open in the directory of path other than path itself: the new
// version of path that a save is writing (named or, where the system has them, unnamed).
inline bool isWritingBeside(pid_t process, const QString &path)
{
    // The system names open files by their canonical paths.
    const QFileInfo info(path);
    const QByteArray directory =
        QFile::encodeName(QFileInfo(info.absolutePath()).canonicalFilePath()) + '/';
    const QByteArray file = directory + QFile::encodeName(info.fileName());
    const QString fds = QStringLiteral("/proc/%1/fd").arg(process);
    const QStringList entries =
        QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        char target[4096];
        const ssize_t size = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + entry).constData(), target, sizeof target);
        const QByteArray link(target, int(std::max<ssize_t>(size, 0)));
        if (link.startsWith(directory) && link != file)
            return true;
    }
    return false;
}

// Forks a child that calls save(0), save(1), save(2), … until it is killed, and kills it with
// SIGKILL at a random moment: after it has begun a random number of calls (2 to 9), a random part
// of the time one call took. Empty when the child could not be run and killed that way; otherwise
// whether the child was in the middle of writing a new version of path (see isWritingBeside) when
// it was killed. The child never returns.
inline std::optional<bool> killWhileSaving(const QString &path,
                                           const std::function<void(int)> &save)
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
        for (int call = 0;; ++call) {
            const char begun = 0;
            if (::write(progress[1], &begun, 1) != 1)
                ::_exit(1);
            save(call);
        }
    }
    ::close(progress[1]);
    const int calls = QRandomGenerator::global()->bounded(2, 10);
    int begun = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastBegin = 0;
    qint64 callNanoseconds = 1;
    while (child > 0 && begun < calls) {
        char byte;
        if (::read(progress[0], &byte, 1) != 1)
            break;
        const qint64 now = clock.nsecsElapsed();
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
    const bool stopped = ::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
    const bool writing = stopped && isWritingBeside(child, path);
    ::kill(child, SIGKILL);
    ::close(progress[0]);
    if (::waitpid(child, &status, 0) != child || !stopped || begun != calls ||
        !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return std::nullopt;
    return writing;
}
#endif

// Makes at path one of the inputs that are no ordinary log, named by kind: "program" (a copy of
// the file program), "long line" (one line of 50 MB), "newlines" (nothing but newlines), "pipe" (a
// named pipe), "directory", or "later" (nothing yet: the path appears later). Empty when it could
// not be made; otherwise the warning the file source gives for the path, empty when it reads it.
inline std::optional<QString> makeUnusualInput(const QString &kind, const QString &path,
                                               const QString &program)
{
    const auto cannotOpen = [&path](const QString &reason) {
        return QStringLiteral("Failed to open \"%1\" : \"%2\"").arg(path, reason);
    };
    if (kind == QLatin1String("program"))
        return QFile::copy(program, path) ? std::optional<QString>(QString()) : std::nullopt;
    if (kind == QLatin1String("long line") || kind == QLatin1String("newlines")) {
        const QByteArray content =
            kind == QLatin1String("newlines")
                ? QByteArray(100000, '\n')
                : QByteArray("word \xC3\xA9 ").repeated(50 * 1000 * 1000 / 8) + '\n';
        return writeFile(path, content) ? std::optional<QString>(QString()) : std::nullopt;
    }
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("pipe")) {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            return std::nullopt;
        return cannotOpen(QStringLiteral("Not a regular file"));
    }
#endif
    if (kind == QLatin1String("directory")) {
        QFile probe(path);
        if (!QDir().mkdir(path) || probe.open(QIODevice::ReadOnly))
            return std::nullopt;
        return cannotOpen(probe.errorString());
    }
    if (kind == QLatin1String("later"))
        return QString();
    return std::nullopt;
}

// The kinds of input makeUnusualInput() makes, as the rows of a data-driven test: column "kind".
inline void addUnusualInputRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("compiled program") << QStringLiteral("program");
    QTest::newRow("one line of 50 MB") << QStringLiteral("long line");
    QTest::newRow("only newlines") << QStringLiteral("newlines");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("path that appears later") << QStringLiteral("later");
}

} // namespace TestSupport
