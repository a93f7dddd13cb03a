// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatwidget.h"

#include "colour/itemdelegate.h"
#include "core/maincontroller.h"
#include "core/searcher.h"
#include "formatpanel/addhelpaction.h"
#include "formatpanel/conditionlineedit.h"
#include "formatpanel/filtermodel.h"
#include "formatpanel/highlightmodel.h"
#include "formatpanel/highlightwidget.h"
#include "formatpanel/lineeditchecker.h"
#include "formatpanel/logformatmodel.h"
#include "formatpanel/widgetfloater.h"
#include "formats/colorvalue.h"
#include "formats/filter.h"
#include "formats/highlight.h"
#include "formats/logformat.h"
#include "formats/logformatstore.h"
#include "ui_logformatwidget.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>

namespace
{

// Not translated: the example is a regular expression, the same in every language.
const char parserHelpText[] =
    "<qt><p>The parser is a regular expression with named groups. For example, this line:</p>"
    "<pre>12:34:56 myapp:1234 debug Start app</pre><p>can be parsed with:</p>"
    "<pre>(?&lt;time>\\d+:\\d+:\\d+) (?&lt;app>\\w+):(?&lt;pid>\\d+) (?&lt;level>\\w+) "
    "(?&lt;message>.*)</pre></qt>";

QString parserError(const QString &text)
{
    const QRegularExpression expression(text);
    return expression.isValid() ? QString() : expression.errorString();
}

} // namespace

QToolButton *createAddButton(QListView *listView)
{
    auto *button = new QToolButton;
    button->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    // Over the viewport, not the whole view, so that the scroll bar stays free.
    auto *floater = new WidgetFloater(listView->viewport());
    floater->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    floater->setChildWidget(button);
    return button;
}

LogFormatWidget::LogFormatWidget(MainController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_ui(std::make_unique<Ui::LogFormatWidget>())
{
    m_ui->setupUi(this);
    m_ui->addFormatButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    // Floating over the lists, outside the form's layouts; keyboard users reach each right after
    // its list.
    m_addHighlightButton = createAddButton(m_ui->highlightListView);
    m_addHighlightButton->setAccessibleName(tr("Add highlight"));
    QWidget::setTabOrder(m_ui->highlightListView, m_addHighlightButton);
    m_addFilterButton = createAddButton(m_ui->filterListView);
    m_addFilterButton->setAccessibleName(tr("Add filter"));
    QWidget::setTabOrder(m_ui->filterListView, m_addFilterButton);
    m_logFormatModel = std::make_unique<LogFormatModel>(m_controller->logFormatStore(),
                                                        m_controller->defaultLogFormat());
    m_highlightModel = std::make_unique<HighlightModel>();
    m_filterModel = std::make_unique<FilterModel>();

    // The model goes in before the connection, so that the combo's automatic choice of its
    // first entry does not switch the controller's format.
    m_ui->logFormatComboBox->setModel(m_logFormatModel.get());
    connect(m_ui->logFormatComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogFormatWidget::onLogFormatChosen);
    connect(m_ui->addFormatButton, &QToolButton::clicked, this, &LogFormatWidget::createLogFormat);
    connect(m_controller, &MainController::logFormatChanged, this, &LogFormatWidget::setLogFormat);

    connect(m_ui->parserLineEdit, &QLineEdit::editingFinished, this,
            &LogFormatWidget::onParserEditingFinished);
    new LineEditChecker(m_ui->parserLineEdit, parserError);
    addHelpAction(m_ui->parserLineEdit, QString::fromLatin1(parserHelpText));

    m_ui->highlightListView->setModel(m_highlightModel.get());
    m_ui->highlightListView->setItemDelegate(new ItemDelegate(m_ui->highlightListView));
    connect(m_ui->highlightListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LogFormatWidget::onHighlightRowChanged);
    auto *removeHighlightAction = new QAction(tr("Remove Highlight"), m_ui->highlightListView);
    connect(removeHighlightAction, &QAction::triggered, this,
            &LogFormatWidget::removeCurrentHighlight);
    m_ui->highlightListView->addAction(removeHighlightAction);
    m_ui->highlightListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_addHighlightButton, &QToolButton::pressed, this, &LogFormatWidget::addHighlight);
    connect(m_controller, &MainController::currentHighlightChanged, m_ui->highlightWidget,
            &HighlightWidget::setHighlight);

    connect(m_ui->filterModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogFormatWidget::onFilterModeChosen);
    m_ui->filterListView->setModel(m_filterModel.get());
    connect(m_ui->filterListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LogFormatWidget::onFilterRowChanged);
    auto *removeFilterAction = new QAction(tr("Remove Filter"), m_ui->filterListView);
    connect(removeFilterAction, &QAction::triggered, this, &LogFormatWidget::removeCurrentFilter);
    m_ui->filterListView->addAction(removeFilterAction);
    m_ui->filterListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_addFilterButton, &QToolButton::pressed, this, &LogFormatWidget::addFilter);
    connect(m_ui->filterLineEdit, &QLineEdit::editingFinished, this,
            &LogFormatWidget::onFilterEditingFinished);

    m_ui->searchBar->setEnabled(false);
    connect(m_controller, &MainController::currentHighlightChanged, this,
            [this](Highlight *highlight) {
                m_ui->searchBar->setEnabled(highlight != nullptr);
                m_ui->findNextAction->setEnabled(highlight != nullptr);
            });
    connect(m_controller->searcher(), &Searcher::finished, this,
            &LogFormatWidget::onSearchFinished);
    connect(m_ui->searchNextButton, &QToolButton::clicked, this,
            [this]() { search(SearchDirection::Down); });
    connect(m_ui->searchPreviousButton, &QToolButton::clicked, this,
            [this]() { search(SearchDirection::Up); });
    // An action rather than the Next button's shortcut: the button's shortcut would replace the
    // mnemonic of "&Next", and it works only while the button is visible.
    m_ui->findNextAction->setShortcut(QKeySequence::Find);
    m_ui->findNextAction->setEnabled(false);
    addAction(m_ui->findNextAction);
    connect(m_ui->findNextAction, &QAction::triggered, this,
            [this]() { search(SearchDirection::Down); });

    setLogFormat(m_controller->logFormat());
}

LogFormatWidget::~LogFormatWidget()
{
    // Leaving a field writes its text into the format: let that happen now, while the panel is
    // whole. Afterwards the models go before the widgets, so no signal of a widget, view or
    // the controller may reach the panel any more.
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    QList<QObject *> senders = findChildren<QObject *>();
    senders << m_controller << m_controller->searcher() << m_ui->highlightListView->selectionModel()
            << m_ui->filterListView->selectionModel();
    for (QObject *sender : qAsConst(senders)) {
        disconnect(sender, nullptr, this, nullptr);
    }
}

QAction *LogFormatWidget::findNextAction() const
{
    return m_ui->findNextAction;
}

void LogFormatWidget::setLogFormat(LogFormat *logFormat)
{
    selectLogFormat(logFormat->name());
    m_ui->parserLineEdit->setText(logFormat->parserPattern());
    // A long pattern is read from its start; setText leaves the cursor, and the view, at its end.
    m_ui->parserLineEdit->setCursorPosition(0);
    m_highlightModel->setLogFormat(logFormat);
    m_ui->filterModeComboBox->setCurrentIndex(logFormat->filterMode());
    // The filter list is about to lose its current row without saying so: leave the condition
    // field, as the highlight editor, empty and disabled until a filter is chosen. Disabled
    // first, so that a condition still being typed is finished into the filter it belongs to.
    m_ui->filterLineEdit->setEnabled(false);
    m_ui->filterLineEdit->clear();
    m_filterModel->setLogFormat(logFormat);
    m_ui->filterLineEdit->setLogFormat(logFormat);
}

void LogFormatWidget::selectLogFormat(const QString &name)
{
    // By name: the entry of a built-in format shows more than its name.
    const int index = m_ui->logFormatComboBox->findData(name, LogFormatModel::NameRole,
                                                        Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_ui->logFormatComboBox->setCurrentIndex(index);
    }
}

void LogFormatWidget::createLogFormat()
{
    askForNewLogFormat(tr("Enter a name for the new log format"));
}

bool LogFormatWidget::askForNewLogFormat(const QString &question)
{
    const QString name =
        QInputDialog::getText(this, tr("Log format name"), question, QLineEdit::Normal, QString());
    if (name.isEmpty()) {
        return false;
    }
    // The new entry goes before the built-in formats, which may move the combo's current entry
    // to another row: that is no choice of the user's. The new format is.
    std::optional<QString> error;
    {
        const QSignalBlocker blocker(m_ui->logFormatComboBox);
        error = m_controller->logFormatStore()->addLogFormat(name);
    }
    if (error) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setText(tr("Could not add format."));
        box.setInformativeText(*error);
        box.exec();
        return false;
    }
    m_controller->setLogFormat(m_controller->logFormatStore()->byName(name));
    return true;
}

LogFormat *LogFormatWidget::logFormatToEdit()
{
    if (m_controller->logFormat() != m_controller->defaultLogFormat()) {
        return m_controller->logFormat();
    }
    // The question takes the focus from the field being edited, which finishes its edit once
    // more: that one is not asked about again.
    if (m_askingForLogFormat) {
        return nullptr;
    }
    m_askingForLogFormat = true;
    const bool created = askForNewLogFormat(
        tr("The lines are shown without a log format.\nEnter a name for a new log format to keep "
           "your change in"));
    m_askingForLogFormat = false;
    return created ? m_controller->logFormat() : nullptr;
}

void LogFormatWidget::onLogFormatChosen(int index)
{
    const QModelIndex modelIndex = m_logFormatModel->index(index, 0);
    if (modelIndex.isValid()) {
        m_controller->setLogFormat(m_logFormatModel->logFormatForIndex(modelIndex));
    }
}

void LogFormatWidget::onParserEditingFinished()
{
    // Leaving the field, or pressing Return, without a change changes nothing: a built-in format
    // stays the program's, and nothing is saved.
    const QString pattern = m_ui->parserLineEdit->text();
    if (pattern == m_controller->logFormat()->parserPattern() || m_askingForLogFormat) {
        return;
    }
    if (LogFormat *format = logFormatToEdit()) {
        format->setParserPattern(pattern);
    }
    // The field shows the parser in effect: the new format's, or the old one when the change was
    // not made.
    if (m_ui->parserLineEdit->text() != m_controller->logFormat()->parserPattern()) {
        m_ui->parserLineEdit->setText(m_controller->logFormat()->parserPattern());
        m_ui->parserLineEdit->setCursorPosition(0);
    }
}

void LogFormatWidget::onHighlightRowChanged(const QModelIndex &current)
{
    // Through the model: while a removal is announced the view reports rows as they were before,
    // and the format's own rows have already moved up.
    m_controller->setCurrentHighlight(m_highlightModel->highlightForIndex(current));
}

void LogFormatWidget::removeCurrentHighlight()
{
    const QModelIndex current = m_ui->highlightListView->currentIndex();
    if (current.isValid()) {
        m_controller->logFormat()->removeHighlight(current.row());
    }
}

void LogFormatWidget::addHighlight()
{
    LogFormat *format = logFormatToEdit();
    // A question asked while the button was down took its release.
    m_addHighlightButton->setDown(false);
    if (!format) {
        return;
    }
    Highlight *highlight = format->addHighlight();
    highlight->setBgColor(ColorValue::autoColor());
    m_ui->highlightListView->setCurrentIndex(
        m_highlightModel->index(m_highlightModel->rowCount() - 1, 0));
    m_ui->highlightWidget->conditionLineEdit()->setFocus(Qt::OtherFocusReason);
}

// The search buttons take no focus and Find leaves it where it is, so a condition typed into
// the highlight editor is not finished yet when a search starts: search for the text the user
// sees, not for what the field held before.
void LogFormatWidget::search(SearchDirection direction)
{
    ConditionLineEdit *conditionLineEdit = m_ui->highlightWidget->conditionLineEdit();
    Highlight *highlight = m_ui->highlightWidget->highlight();
    if (highlight && highlight == m_controller->currentHighlight() &&
        conditionLineEdit->text() != highlight->conditionText())
        highlight->setConditionText(conditionLineEdit->text());
    m_controller->startSearch(direction);
}

void LogFormatWidget::onSearchFinished(const SearchResponse &response)
{
    // The window's find bar tells of its own searches.
    if (m_controller->isLastSearchAFind()) {
        return;
    }
    QString text;
    switch (response.status) {
    case SearchResponse::NoMatch:
        text = m_controller->searchMatchedOnlyHiddenLines()
                   ? tr("Only lines hidden by the filters match")
                   : tr("No match found");
        break;
    case SearchResponse::Match:
        return;
    case SearchResponse::HitTop:
        text = tr("Hit top, continuing at bottom");
        break;
    case SearchResponse::HitBottom:
        text = tr("Hit bottom, continuing at top");
        break;
    }
    // Beside Next; when Find searched while the button is out of sight (the Filters tab, the
    // panel hidden), in the middle of the window.
    if (m_ui->searchNextButton->isVisible()) {
        QToolTip::showText(
            m_ui->searchNextButton->mapToGlobal(QPoint(m_ui->searchNextButton->width(), 0)), text);
    } else {
        QToolTip::showText(window()->mapToGlobal(window()->rect().center()), text);
    }
}

void LogFormatWidget::onFilterModeChosen(int index)
{
    const auto mode = static_cast<FilterMode>(index);
    if (mode == m_controller->logFormat()->filterMode() || m_askingForLogFormat) {
        return;
    }
    if (LogFormat *format = logFormatToEdit()) {
        format->setFilterMode(mode);
    }
    // The mode in effect: the new format's, or the old one when the change was not made.
    m_ui->filterModeComboBox->setCurrentIndex(m_controller->logFormat()->filterMode());
}

void LogFormatWidget::onFilterRowChanged(const QModelIndex &current)
{
    // Through the model, for the same reason as the highlight rows.
    const Filter *filter = m_filterModel->filterForIndex(current);
    const QString text = filter ? filter->conditionText() : QString();
    m_ui->filterLineEdit->setEnabled(current.isValid());
    m_ui->filterLineEdit->setText(text);
}

void LogFormatWidget::removeCurrentFilter()
{
    const QModelIndex current = m_ui->filterListView->currentIndex();
    if (current.isValid()) {
        m_controller->logFormat()->removeFilter(current.row());
    }
}

void LogFormatWidget::addFilter()
{
    LogFormat *format = logFormatToEdit();
    m_addFilterButton->setDown(false);
    if (!format) {
        return;
    }
    format->addFilter();
    m_ui->filterListView->setCurrentIndex(m_filterModel->index(m_filterModel->rowCount() - 1, 0));
    m_ui->filterLineEdit->setFocus(Qt::OtherFocusReason);
}

void LogFormatWidget::onFilterEditingFinished()
{
    // As the parser: only a change is written.
    Filter *filter = m_filterModel->filterForIndex(m_ui->filterListView->currentIndex());
    if (filter && filter->conditionText() != m_ui->filterLineEdit->text()) {
        filter->setConditionText(m_ui->filterLineEdit->text());
    }
}
