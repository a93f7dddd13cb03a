// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/formatrecord.h"

/**
 * A filter rule of a LogFormat: a condition that selects lines to hide or to show, depending on
 * the format's filter mode. Created and owned only by its LogFormat (addFilter()); it keeps its
 * address while it is in the format's list. Changes are announced by the format with
 * filterChanged(row) and changed().
 */
class Filter final : public FormatRecord
{
public:
    ~Filter() override;

private:
    friend class LogFormat;
    explicit Filter(LogFormat *logFormat);
    void notifyFormat() override;
};
