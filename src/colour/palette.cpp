// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "colour/palette.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

std::optional<Palette> loadPalette(const QString &path)
{
    QFile file(path);
    // Text mode turns CRLF line endings into plain newlines, so files written on Windows read the
    // same.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Failed to open" << path << int(file.error());
        return std::nullopt;
    }

    // Static, so the expression is compiled once for all calls.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    Palette palette;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString rawLine;
    while (stream.readLineInto(&rawLine)) {
        const QString line = rawLine.trimmed();
        // After trimmed(), an empty line gives one empty part, which neither check below accepts.
        const QStringList parts = line.split(whiteSpace, Qt::KeepEmptyParts);

        // "Columns:" on its own has one part and is skipped; "Columns: x" makes the whole load
        // fail.
        if (parts.size() > 1 && parts.at(0) == QLatin1String("Columns:")) {
            bool ok = false;
            const int columns = parts.at(1).toInt(&ok, 10);
            if (!ok) {
                qWarning() << "Failed to read column count from" << path << "line:" << line;
                return std::nullopt;
            }
            palette.columns = columns;
        }

        // Three or more parts may be a colour: "255 0 0 Red" gives 255, 0 and 0, and the name is
        // ignored; "Name: Tango" has only two parts and never gets here.
        if (parts.size() > 2) {
            bool ok = false;
            const int red = parts.at(0).toInt(&ok, 10);
            if (!ok)
                continue; // the header, a name or a comment line
            const int green = parts.at(1).toInt(&ok, 10);
            if (!ok) {
                qWarning() << "Invalid green value in" << line;
                return std::nullopt;
            }
            const int blue = parts.at(2).toInt(&ok, 10);
            if (!ok) {
                qWarning() << "Invalid blue value in" << line;
                return std::nullopt;
            }
            // Alpha is always opaque, because the file format carries none.
            palette.colors.append(QColor(red, green, blue, 255));
        }
    }

    if (palette.colors.isEmpty()) {
        qWarning() << "No color found in" << path;
        return std::nullopt;
    }
    // A count below 1 cannot lay out rows; treat it like a file that gives none.
    if (palette.columns < 1)
        palette.columns = palette.colors.size();
    return palette;
}
