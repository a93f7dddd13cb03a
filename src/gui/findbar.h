// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <memory>

namespace Ui
{
class FindBar;
}

/**
 * The quick find's bar below the table: a find field, toggles for a regular expression and for
 * case, Previous and Next, a note on the last find (cut to the room it has, whole in its tool
 * tip), and a button that closes it.
 *
 * Enter in the field asks for the next match, Shift+Enter for the previous one; Escape closes
 * the bar. It finds nothing itself: the main window, its parent, runs the finds it asks for
 * (findRequested(forward)) and tells it how they went (setNote()). patternChanged() follows every
 * change of the text or a toggle, visibilityChanged() its showing and hiding.
 */
class FindBar : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent = nullptr);
    ~FindBar() override;

    QString text() const;
    bool isRegularExpression() const;
    bool isCaseSensitive() const;
    // Shows the bar with the field focused and its text selected, to be typed over.
    void open();
    void setNote(const QString &note);

Q_SIGNALS:
    void findRequested(bool forward);
    void patternChanged();
    // The bar was shown or hidden.
    void visibilityChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::FindBar> m_ui;
};
