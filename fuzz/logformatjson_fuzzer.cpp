// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reads arbitrary documents as log formats. What is written must read back to the same
// document: a format file survives any number of saves unchanged.
#include "formats/logformat.h"

#include <QJsonDocument>

#include <cstdint>
#include <cstdlib>

namespace
{

// The reader warns about much of what a fuzzer produces; that output is noise here.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QtMessageHandler previous = qInstallMessageHandler(quiet);
    Q_UNUSED(previous);

    const QByteArray json =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return 0;

    const std::unique_ptr<LogFormat> format = LogFormat::fromJson(document);
    const QJsonDocument written = format->toJson();
    const std::unique_ptr<LogFormat> reread = LogFormat::fromJson(written);
    if (reread->toJson() != written)
        std::abort();
    return 0;
}
