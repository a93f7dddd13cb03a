// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class ConditionLineEdit;
class Highlight;
class LogFormat;

namespace Ui
{
class HighlightWidget;
}

/**
 * Edits one highlight of a log format: its condition, background and text colours and scope.
 * Every change the user makes is written into the highlight at once.
 *
 * A child of the format panel, which shows the controller's current highlight in it. The
 * highlight is not owned; the editor is disabled while it shows none, and it lets go of a
 * highlight as soon as its format removes it, so it never writes into a highlight that is not
 * shown or no longer exists.
 */
class HighlightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HighlightWidget(QWidget *parent = nullptr);
    ~HighlightWidget() override;

    Highlight *highlight() const { return m_highlight; }
    // Shows and edits a highlight, or nothing for null.
    void setHighlight(Highlight *highlight);

    ConditionLineEdit *conditionLineEdit() const;

private:
    void watchLogFormat(LogFormat *logFormat);
    void onHighlightRemoved();
    void onLogFormatDestroyed();

    std::unique_ptr<Ui::HighlightWidget> m_ui;
    Highlight *m_highlight = nullptr;
    // The format of the shown highlight, watched for the highlight's removal.
    QPointer<LogFormat> m_watchedLogFormat;
};
