// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <memory>

class FilterModel;
class HighlightModel;
class LogFormat;
class LogFormatModel;
class MainController;
class QAction;
class QListView;
class QModelIndex;
class QToolButton;
struct SearchResponse;
enum class SearchDirection : int;

namespace Ui
{
class LogFormatWidget;
}

// A tool button with the "list-add" icon that floats over the bottom-right corner of a list
// view's viewport, as a Qt child of the viewport.
QToolButton *createAddButton(QListView *listView);

/**
 * The dock panel that edits the controller's current log format: the format choice and creation,
 * the parser, the highlights with their editor and the search bar, the filter mode and the
 * filters. Every change is written into the format at once; the format's signals drive the lists
 * and the store saves it.
 *
 * Created by the main window without a parent and put into its dock; window title "Format" and
 * the format-settings window icon are meant for the dock. The controller is not owned and must
 * outlive the panel; the panel keeps no format of its own but asks the controller each time.
 */
class LogFormatWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogFormatWidget(MainController *controller, QWidget *parent = nullptr);
    ~LogFormatWidget() override;

    // Shows a format (never null) in every field; follows the controller's current format.
    void setLogFormat(LogFormat *logFormat);
    // Makes the first format entry with exactly this name current; no match changes nothing.
    void selectLogFormat(const QString &name);
    // Asks for a name and adds a format of that name to the store, which then becomes current;
    // a name the store refuses is reported in a warning box.
    void createLogFormat();
    // Find (the platform's Find shortcut): searches down with the current highlight, as Next
    // does. Added to the panel; the window adds it to itself too, so that it works wherever the
    // focus is, also while the Filters tab is current or the panel is hidden.
    QAction *findNextAction() const;

private:
    // createLogFormat() with its own words for the question; whether the format was made.
    bool askForNewLogFormat(const QString &question);
    // The format an edit goes into: the current one; while that is the default format, which is
    // saved nowhere, a new one that the user names, made current. Null when none was named (also
    // while the question is open): the edit is not made.
    LogFormat *logFormatToEdit();
    void onLogFormatChosen(int index);
    void onParserEditingFinished();
    void onHighlightRowChanged(const QModelIndex &current);
    void removeCurrentHighlight();
    void addHighlight();
    void search(SearchDirection direction);
    void onSearchFinished(const SearchResponse &response);
    void onFilterModeChosen(int index);
    void onFilterRowChanged(const QModelIndex &current);
    void removeCurrentFilter();
    void addFilter();
    void onFilterEditingFinished();

    MainController *m_controller;

    std::unique_ptr<Ui::LogFormatWidget> m_ui;
    QToolButton *m_addHighlightButton;
    QToolButton *m_addFilterButton;

    // Declared in this order so that the filter model goes first and the format model last.
    std::unique_ptr<LogFormatModel> m_logFormatModel;
    std::unique_ptr<HighlightModel> m_highlightModel;
    std::unique_ptr<FilterModel> m_filterModel;
    // The user is being asked for the name of a format to keep an edit in.
    bool m_askingForLogFormat = false;
};
