// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Built with a relative data path and an install prefix that do not exist, as for a program
// that was neither installed nor run from its build tree.
#include "app/datadir.h"

#include <QTest>

namespace
{
QStringList warnings;

void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg) {
        warnings.append(message);
    }
}
} // namespace

class DataDirFallbackTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void warnsOnceAndKeepsThePathUnderThePrefix();
};

void DataDirFallbackTest::warnsOnceAndKeepsThePathUnderThePrefix()
{
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    const QString first = dataDir().path();
    const QString again = dataFilePath(QStringLiteral("translations"));
    qInstallMessageHandler(previous);

    QCOMPARE(warnings,
             QStringList({QStringLiteral("Can't find data dir, has the app been installed?")}));
    QCOMPARE(first,
             QDir(QStringLiteral(TARNVIEW_INSTALL_PREFIX "/" TARNVIEW_RELATIVE_DATA_PATH)).path());
    QCOMPARE(again, first + QStringLiteral("/translations"));
}

QTEST_GUILESS_MAIN(DataDirFallbackTest)
#include "datadirfallbacktest.moc"
