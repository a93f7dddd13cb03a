// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Feeds arbitrary condition texts to the tokenizer and the parser, and applies what parses to
// the text itself.
#include "formats/condition.h"
#include "formats/conditionio.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHash<QString, int> columns{{QStringLiteral("level"), 0},
                                             {QStringLiteral("msg"), 1}};
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));

    const std::optional<QStringList> tokens = ConditionIO::tokenize(text);
    if (tokens) {
        for (const QString &token : *tokens) {
            if (token.isEmpty())
                std::abort();
        }
    }

    const ConditionIO::ParseResult result = ConditionIO::parse(text, columns);
    if (const auto *condition = std::get_if<std::unique_ptr<Condition>>(&result)) {
        if (!*condition || !tokens || tokens->size() != 3)
            std::abort();
        (*condition)->matches(text);
    } else if (std::get<QString>(result).isEmpty()) {
        std::abort();
    }
    return 0;
}
