// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers shared by the tests: file contents, word lists, tool tips, answers to modal
// dialogs, a translator that shows which translation context a user-visible text went through, a
// recorder of warnings, faults for the code that saves files, and a look at the wakes of worker
// threads.

#include "filesizelimit.h"
#include "markingtranslator.h"
#include "readonlydirectory.h"
#include "wakewatch.h"
#include "warningrecorder.h"

#include <QByteArray>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QVector>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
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

class QMenu;
class QWidget;

namespace TestSupport
{

QStringList words(std::initializer_list<const char *> items);

// The file's bytes, or nothing when it cannot be read.
QByteArray readAll(const QString &path);
// Replaces the file's content; whether all of data was written.
bool writeFile(const QString &path, const QByteArray &data);
// Appends data to the file, which is created when it is not there; whether all of it was written.
bool appendToFile(const QString &path, const QByteArray &data);
// data compressed by program ("gzip", "bzip2", "xz" or "zstd"), or nothing when it failed.
QByteArray compressedWith(const QString &program, const QByteArray &data);
// The file's JSON object; empty when it cannot be read or holds no object.
QJsonObject readJsonObject(const QString &path);
// text in double quotes, as QDebug writes a string into a message.
QString quoted(const QString &text);
// "line from", "line from + 1", …: count lines that tell where they stand.
QStringList numberedLines(int from, int count);

// Every line of a line source (anything with lineCount() and line(int)), copied.
template<typename Source>
QStringList allLines(const Source &source)
{
    QStringList lines;
    lines.reserve(source.lineCount());
    for (int i = 0; i < source.lineCount(); ++i)
        lines.append(source.line(i).toString());
    return lines;
}

// The tool tip label, or null when none has been created.
QWidget *toolTipLabel();
// Hides the tool tip at once; QToolTip::hideText() lets it fade out first.
void hideToolTipNow();

// Runs answer on the first visible modal dialog of the type, once it is up: it waits for the
// dialog from whatever event loop runs, the dialog's exec() included, until the returned timer is
// destroyed.
std::unique_ptr<QTimer> answerModalDialog(const QMetaObject &type,
                                          const std::function<void(QDialog *)> &answer);
template<typename Dialog>
std::unique_ptr<QTimer> answerDialog(std::function<void(Dialog *)> answer)
{
    return answerModalDialog(Dialog::staticMetaObject,
                             [answer](QDialog *dialog) { answer(static_cast<Dialog *>(dialog)); });
}

// Runs answer on the popup menu once it is up (a context menu's exec() included), in the way of
// answerModalDialog(), until the returned timer is destroyed.
std::unique_ptr<QTimer> answerPopupMenu(const std::function<void(QMenu *)> &answer);

#ifdef Q_OS_UNIX
// Whether the process has a file open in the directory of path other than path itself: the new
// version of path that a save is writing (named or, where the system has them, unnamed).
bool isWritingBeside(pid_t process, const QString &path);

// Forks a child that calls save(0), save(1), save(2), … until it is killed, and kills it with
// SIGKILL at a random moment: after it has begun a random number of calls (2 to 9), a random part
// of the time one call took. Empty when the child could not be run and killed that way; otherwise
// whether the child was in the middle of writing a new version of path (see isWritingBeside) when
// it was killed. The child never returns.
std::optional<bool> killWhileSaving(const QString &path, const std::function<void(int)> &save);
#endif

// Makes at path one of the inputs that are no ordinary log, named by kind: "program" (a copy of
// the file program), "long line" (one line of 50 MB), "newlines" (nothing but newlines), "pipe" (a
// named pipe), "directory", or "later" (nothing yet: the path appears later). Empty when it could
// not be made; otherwise the warning the file source gives for the path, empty when it reads it.
std::optional<QString> makeUnusualInput(const QString &kind, const QString &path,
                                        const QString &program);
// The ways of taking a followed file away and bringing another one to its path, as the rows of
// a data-driven test: columns "removal" ("delete", or "rename" to PATH.1, as logrotate does),
// "arrival" ("create" in place, or "rename" in from beside it) and "seesGap" (whether the event
// loop runs in between, so that a follower sees the path empty).
void addFileReplacementRows();
// Takes the file at path away as a row of addFileReplacementRows() says; whether it went.
bool takeFileAway(const QString &path, const QString &removal);
// Brings a file with data to path as a row of addFileReplacementRows() says; whether it came.
bool bringFileIn(const QString &path, const QString &arrival, const QByteArray &data);

// The kinds of input makeUnusualInput() makes, as the rows of a data-driven test: column "kind".
void addUnusualInputRows();

} // namespace TestSupport
