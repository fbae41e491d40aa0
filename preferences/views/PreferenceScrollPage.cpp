/*
 * Wraps one content widget in a scroll area and lets subclasses fill its column, calling addBlock
 * from top to bottom and finishBlocks once after the last block.
 */
#include "preferences/views/PreferenceScrollPage.h"

#include <QVBoxLayout>

namespace tovalin {

PreferenceScrollPage::PreferenceScrollPage(int spacing, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("PreferenceScrollPageContent"));
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(28, 16, 28, 20);
    m_column->setSpacing(spacing);
    // The column is installed before this call, as QScrollArea requires of a widget's layout.
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

void PreferenceScrollPage::addBlock(QWidget* block)
{
    m_column->addWidget(block);
}

void PreferenceScrollPage::finishBlocks()
{
    m_column->addSpacing(16);
    // On a page shorter than the view this takes the leftover height, so the blocks stay at the
    // top.
    m_column->addStretch(1);
}

} // namespace tovalin
