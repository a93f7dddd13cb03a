// SPDX-FileCopyrightText: 2026 Tarnview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formatpanel/logformatwidget.h"

#include "core/itemdelegate.h"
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

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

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
{
    setupUi();
    m_logFormatModel = std::make_unique<LogFormatModel>(m_controller->logFormatStore());
    m_highlightModel = std::make_unique<HighlightModel>();
    m_filterModel = std::make_unique<FilterModel>();

    // The model goes in before the connection, so that the combo's automatic choice of its
    // first entry does not switch the controller's format.
    m_logFormatComboBox->setModel(m_logFormatModel.get());
    connect(m_logFormatComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogFormatWidget::onLogFormatChosen);
    // While the unnamed default format is current the combo shows its first entry, which the
    // user can choose without changing the index: that choice applies the entry too.
    connect(m_logFormatComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &LogFormatWidget::onLogFormatChosen);
    connect(m_addFormatButton, &QToolButton::clicked, this, &LogFormatWidget::createLogFormat);
    connect(m_controller, &MainController::logFormatChanged, this, &LogFormatWidget::setLogFormat);

    connect(m_parserLineEdit, &QLineEdit::editingFinished, this,
            &LogFormatWidget::onParserEditingFinished);
    new LineEditChecker(m_parserLineEdit, parserError);
    addHelpAction(m_parserLineEdit, QString::fromLatin1(parserHelpText));

    m_tabWidget->setCurrentIndex(0);
    m_highlightListView->setModel(m_highlightModel.get());
    m_highlightListView->setItemDelegate(new ItemDelegate(m_highlightListView));
    connect(m_highlightListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LogFormatWidget::onHighlightRowChanged);
    auto *removeHighlightAction = new QAction(tr("Remove Highlight"), m_highlightListView);
    connect(removeHighlightAction, &QAction::triggered, this,
            &LogFormatWidget::removeCurrentHighlight);
    m_highlightListView->addAction(removeHighlightAction);
    m_highlightListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_addHighlightButton, &QToolButton::pressed, this, &LogFormatWidget::addHighlight);
    connect(m_controller, &MainController::currentHighlightChanged, m_highlightWidget,
            &HighlightWidget::setHighlight);

    connect(m_filterModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LogFormatWidget::onFilterModeChosen);
    m_filterListView->setModel(m_filterModel.get());
    connect(m_filterListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LogFormatWidget::onFilterRowChanged);
    auto *removeFilterAction = new QAction(tr("Remove Filter"), m_filterListView);
    connect(removeFilterAction, &QAction::triggered, this, &LogFormatWidget::removeCurrentFilter);
    m_filterListView->addAction(removeFilterAction);
    m_filterListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_addFilterButton, &QToolButton::pressed, this, &LogFormatWidget::addFilter);
    connect(m_filterLineEdit, &QLineEdit::editingFinished, this,
            &LogFormatWidget::onFilterEditingFinished);

    m_searchBar->setEnabled(false);
    m_horizontalLayout2->setContentsMargins(0, 0, 0, 0);
    connect(m_controller, &MainController::currentHighlightChanged, this,
            [this](Highlight *highlight) {
                m_searchBar->setEnabled(highlight != nullptr);
                m_findNextAction->setEnabled(highlight != nullptr);
            });
    connect(m_controller->searcher(), &Searcher::finished, this,
            &LogFormatWidget::onSearchFinished);
    connect(m_searchNextButton, &QToolButton::clicked, this,
            [this]() { search(SearchDirection::Down); });
    connect(m_searchPreviousButton, &QToolButton::clicked, this,
            [this]() { search(SearchDirection::Up); });
    // An action rather than the Next button's shortcut: the button's shortcut would replace the
    // mnemonic of "&Next", and it works only while the button is visible.
    m_findNextAction->setShortcut(QKeySequence::Find);
    m_findNextAction->setEnabled(false);
    addAction(m_findNextAction);
    connect(m_findNextAction, &QAction::triggered, this,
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
    senders << m_controller << m_controller->searcher() << m_highlightListView->selectionModel()
            << m_filterListView->selectionModel();
    for (QObject *sender : qAsConst(senders)) {
        disconnect(sender, nullptr, this, nullptr);
    }
}

void LogFormatWidget::setupUi()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("LogFormatWidget"));
    }
    resize(274, 492);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/format-settings.svg"), QSize(), QIcon::Normal, QIcon::Off);
    setWindowIcon(icon);

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_horizontalLayout = new QHBoxLayout();
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_horizontalLayout->addWidget(m_label2);
    m_logFormatComboBox = new QComboBox(this);
    m_logFormatComboBox->setObjectName(QStringLiteral("logFormatComboBox"));
    QSizePolicy comboPolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    comboPolicy.setHorizontalStretch(0);
    comboPolicy.setVerticalStretch(0);
    comboPolicy.setHeightForWidth(m_logFormatComboBox->sizePolicy().hasHeightForWidth());
    m_logFormatComboBox->setSizePolicy(comboPolicy);
    m_horizontalLayout->addWidget(m_logFormatComboBox);
    m_addFormatButton = new QToolButton(this);
    m_addFormatButton->setObjectName(QStringLiteral("addFormatButton"));
    m_addFormatButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_horizontalLayout->addWidget(m_addFormatButton);
    m_verticalLayout->addLayout(m_horizontalLayout);

    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_verticalLayout->addWidget(m_line);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_verticalLayout->addWidget(m_label);
    m_parserLineEdit = new QLineEdit(this);
    m_parserLineEdit->setObjectName(QStringLiteral("parserLineEdit"));
    m_verticalLayout->addWidget(m_parserLineEdit);

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setDocumentMode(true);

    m_highLightTab = new QWidget();
    m_highLightTab->setObjectName(QStringLiteral("highLightTab"));
    m_verticalLayout2 = new QVBoxLayout(m_highLightTab);
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_verticalLayout2->setContentsMargins(0, -1, 0, 0);
    m_highlightListView = new QListView(m_highLightTab);
    m_highlightListView->setObjectName(QStringLiteral("highlightListView"));
    m_highlightListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_verticalLayout2->addWidget(m_highlightListView);
    m_addHighlightButton = createAddButton(m_highlightListView);
    m_highlightWidget = new HighlightWidget(m_highLightTab);
    m_highlightWidget->setObjectName(QStringLiteral("highlightWidget"));
    QSizePolicy editorPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    editorPolicy.setHorizontalStretch(0);
    editorPolicy.setVerticalStretch(0);
    editorPolicy.setHeightForWidth(m_highlightWidget->sizePolicy().hasHeightForWidth());
    m_highlightWidget->setSizePolicy(editorPolicy);
    m_highlightWidget->setMinimumSize(QSize(0, 10));
    m_verticalLayout2->addWidget(m_highlightWidget);
    m_line2 = new QFrame(m_highLightTab);
    m_line2->setObjectName(QStringLiteral("line_2"));
    m_line2->setFrameShape(QFrame::HLine);
    m_line2->setFrameShadow(QFrame::Sunken);
    m_verticalLayout2->addWidget(m_line2);
    m_searchBar = new QWidget(m_highLightTab);
    m_searchBar->setObjectName(QStringLiteral("searchBar"));
    m_horizontalLayout2 = new QHBoxLayout(m_searchBar);
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_searchPreviousButton = new QToolButton(m_searchBar);
    m_searchPreviousButton->setObjectName(QStringLiteral("searchPreviousButton"));
    m_horizontalLayout2->addWidget(m_searchPreviousButton);
    m_searchNextButton = new QToolButton(m_searchBar);
    m_searchNextButton->setObjectName(QStringLiteral("searchNextButton"));
    m_horizontalLayout2->addWidget(m_searchNextButton);
    m_horizontalLayout2->addItem(
        new QSpacerItem(161, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_verticalLayout2->addWidget(m_searchBar);
    m_tabWidget->addTab(m_highLightTab, QString());

    m_filterTab = new QWidget();
    m_filterTab->setObjectName(QStringLiteral("filterTab"));
    m_verticalLayout3 = new QVBoxLayout(m_filterTab);
    m_verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    m_verticalLayout3->setContentsMargins(0, -1, 0, 0);
    m_filterModeComboBox = new QComboBox(m_filterTab);
    m_filterModeComboBox->addItem(QString());
    m_filterModeComboBox->addItem(QString());
    m_filterModeComboBox->setObjectName(QStringLiteral("filterModeComboBox"));
    m_verticalLayout3->addWidget(m_filterModeComboBox);
    m_filterListView = new QListView(m_filterTab);
    m_filterListView->setObjectName(QStringLiteral("filterListView"));
    m_verticalLayout3->addWidget(m_filterListView);
    m_addFilterButton = createAddButton(m_filterListView);
    m_label3 = new QLabel(m_filterTab);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_verticalLayout3->addWidget(m_label3);
    m_filterLineEdit = new ConditionLineEdit(m_filterTab);
    m_filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
    m_filterLineEdit->setEnabled(false);
    m_verticalLayout3->addWidget(m_filterLineEdit);
    m_tabWidget->addTab(m_filterTab, QString());
    m_findNextAction = new QAction(this);
    m_findNextAction->setObjectName(QStringLiteral("findNextAction"));

    m_verticalLayout->addWidget(m_tabWidget);

    m_label2->setBuddy(m_logFormatComboBox);
    m_label->setBuddy(m_parserLineEdit);
    m_label3->setBuddy(m_filterLineEdit);
    QWidget::setTabOrder(m_logFormatComboBox, m_addFormatButton);
    QWidget::setTabOrder(m_addFormatButton, m_parserLineEdit);
    QWidget::setTabOrder(m_parserLineEdit, m_tabWidget);
    QWidget::setTabOrder(m_tabWidget, m_highlightListView);
    QWidget::setTabOrder(m_highlightListView, m_searchPreviousButton);
    QWidget::setTabOrder(m_searchPreviousButton, m_searchNextButton);
    QWidget::setTabOrder(m_searchNextButton, m_filterModeComboBox);
    QWidget::setTabOrder(m_filterModeComboBox, m_filterListView);

    retranslateUi();
    m_tabWidget->setCurrentIndex(0);
}

void LogFormatWidget::retranslateUi()
{
    setWindowTitle(tr("Format"));
    m_label2->setText(tr("Log format:"));
    m_addFormatButton->setText(tr("+"));
    m_label->setText(tr("Parser:"));
    m_searchPreviousButton->setText(tr("&Previous"));
    m_searchNextButton->setText(tr("&Next"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_highLightTab), tr("Highlights"));
    m_filterModeComboBox->setItemText(HideMatchingLines, tr("Hide lines matching any of"));
    m_filterModeComboBox->setItemText(ShowMatchingLines, tr("Show lines matching any of"));
    m_label3->setText(tr("Condition:"));
    // The floating add buttons show an icon only.
    m_addHighlightButton->setAccessibleName(tr("Add highlight"));
    m_addFilterButton->setAccessibleName(tr("Add filter"));
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_filterTab), tr("Filters"));
    m_findNextAction->setText(tr("Find next"));
}

void LogFormatWidget::setLogFormat(LogFormat *logFormat)
{
    selectLogFormat(logFormat->name());
    m_parserLineEdit->setText(logFormat->parserPattern());
    // A long pattern is read from its start; setText leaves the cursor, and the view, at its end.
    m_parserLineEdit->setCursorPosition(0);
    m_highlightModel->setLogFormat(logFormat);
    m_filterModeComboBox->setCurrentIndex(logFormat->filterMode());
    // The filter list is about to lose its current row without saying so: leave the condition
    // field, as the highlight editor, empty and disabled until a filter is chosen. Disabled
    // first, so that a condition still being typed is finished into the filter it belongs to.
    m_filterLineEdit->setEnabled(false);
    m_filterLineEdit->clear();
    m_filterModel->setLogFormat(logFormat);
    m_filterLineEdit->setLogFormat(logFormat);
}

void LogFormatWidget::selectLogFormat(const QString &name)
{
    // By name: the entry of a built-in format shows more than its name.
    const int index = m_logFormatComboBox->findData(name, LogFormatModel::NameRole,
                                                    Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_logFormatComboBox->setCurrentIndex(index);
    }
}

void LogFormatWidget::createLogFormat()
{
    const QString name = QInputDialog::getText(this, tr("Log format name"),
                                               tr("Enter a name for the new log format"),
                                               QLineEdit::Normal, QString());
    if (name.isEmpty()) {
        return;
    }
    // The new entry goes before the built-in formats, which moves the combo's current entry to
    // another row, or makes the first entry current in an empty list: that is no choice of the
    // user's. The new format is.
    std::optional<QString> error;
    {
        const QSignalBlocker blocker(m_logFormatComboBox);
        error = m_controller->logFormatStore()->addLogFormat(name);
    }
    if (error) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setText(tr("Could not add format."));
        box.setInformativeText(*error);
        box.exec();
        return;
    }
    m_controller->setLogFormat(m_controller->logFormatStore()->byName(name));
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
    m_controller->logFormat()->setParserPattern(m_parserLineEdit->text());
}

void LogFormatWidget::onHighlightRowChanged(const QModelIndex &current)
{
    // Through the model: while a removal is announced the view reports rows as they were before,
    // and the format's own rows have already moved up.
    m_controller->setCurrentHighlight(m_highlightModel->highlightForIndex(current));
}

void LogFormatWidget::removeCurrentHighlight()
{
    const QModelIndex current = m_highlightListView->currentIndex();
    if (current.isValid()) {
        m_controller->logFormat()->removeHighlight(current.row());
    }
}

void LogFormatWidget::addHighlight()
{
    Highlight *highlight = m_controller->logFormat()->addHighlight();
    highlight->setBgColor(ColorValue::autoColor());
    m_highlightListView->setCurrentIndex(
        m_highlightModel->index(m_highlightModel->rowCount() - 1, 0));
    m_highlightWidget->conditionLineEdit()->setFocus(Qt::OtherFocusReason);
}

// The search buttons take no focus and Find leaves it where it is, so a condition typed into
// the highlight editor is not finished yet when a search starts: search for the text the user
// sees, not for what the field held before.
void LogFormatWidget::search(SearchDirection direction)
{
    ConditionLineEdit *conditionLineEdit = m_highlightWidget->conditionLineEdit();
    Highlight *highlight = m_highlightWidget->highlight();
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
    if (m_searchNextButton->isVisible()) {
        QToolTip::showText(m_searchNextButton->mapToGlobal(QPoint(m_searchNextButton->width(), 0)),
                           text);
    } else {
        QToolTip::showText(window()->mapToGlobal(window()->rect().center()), text);
    }
}

void LogFormatWidget::onFilterModeChosen(int index)
{
    m_controller->logFormat()->setFilterMode(static_cast<FilterMode>(index));
}

void LogFormatWidget::onFilterRowChanged(const QModelIndex &current)
{
    // Through the model, for the same reason as the highlight rows.
    const Filter *filter = m_filterModel->filterForIndex(current);
    const QString text = filter ? filter->conditionText() : QString();
    m_filterLineEdit->setEnabled(current.isValid());
    m_filterLineEdit->setText(text);
}

void LogFormatWidget::removeCurrentFilter()
{
    const QModelIndex current = m_filterListView->currentIndex();
    if (current.isValid()) {
        m_controller->logFormat()->removeFilter(current.row());
    }
}

void LogFormatWidget::addFilter()
{
    m_controller->logFormat()->addFilter();
    m_filterListView->setCurrentIndex(m_filterModel->index(m_filterModel->rowCount() - 1, 0));
    m_filterLineEdit->setFocus(Qt::OtherFocusReason);
}

void LogFormatWidget::onFilterEditingFinished()
{
    if (Filter *filter = m_filterModel->filterForIndex(m_filterListView->currentIndex())) {
        filter->setConditionText(m_filterLineEdit->text());
    }
}
