// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads an arbitrary file as a GIMP palette. A palette that is read has colours and a column
// count that can lay them out in rows, and it reads the same again from its own written form.
#include "colour/palette.h"

#include "fuzzsupport.h"

using FuzzSupport::fail;

namespace
{

// The palette in the GIMP text form the reader understands.
QByteArray written(const Palette &palette)
{
    QByteArray text = "GIMP Palette\nColumns: " + QByteArray::number(palette.columns) + "\n#\n";
    for (const QColor &color : palette.colors) {
        text += QByteArray::number(color.red()) + ' ' + QByteArray::number(color.green()) + ' ' +
                QByteArray::number(color.blue()) + "\tname\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        FuzzSupport::writeFile(QStringLiteral("palette.gpl"), FuzzSupport::bytes(data, size));
    const std::optional<Palette> palette = loadPalette(path);
    if (!palette)
        return 0;
    if (palette->colors.isEmpty() || palette->columns < 1)
        fail("a palette has colours and at least one column");

    // Colours outside 0 … 255 are passed on as invalid colours, which have no written form.
    for (const QColor &color : palette->colors) {
        if (!color.isValid())
            return 0;
    }
    const std::optional<Palette> reread =
        loadPalette(FuzzSupport::writeFile(QStringLiteral("written.gpl"), written(*palette)));
    if (!reread || reread->colors != palette->colors || reread->columns != palette->columns)
        fail("a palette reads back from its written form");
    return 0;
}
