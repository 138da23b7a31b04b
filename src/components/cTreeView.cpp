/*
 * Extends QTreeWidget with keyed nodes, a playing mark and a caption edit that a handler may veto.
 * Each node keeps its key and its mark in two custom data roles of column 0. In-place editing
 * starts only from F2 while LabelEdit is on, or from StartLabelEdit. Every edit ends in
 * LabelDelegate, which raises AfterLabelEdit before writing the caption. NodeClick follows changes
 * of the current item, except those made by Select.
 */
#include "components/cTreeView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kPlayingRole = Qt::UserRole + 2;

// Hands the edited caption to the tree's handler before the node takes it.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(cTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* node = m_tree->itemFromIndex(index);
        if (!line || !node)
            return;
        const QString before = node->text(0);
        bool cancel = false;
        // The handler runs synchronously and may cancel, rename the node or remove it. The typed
        // text is written only if the node is still at the index and its caption is unchanged: if
        // the handler set "Rock.m3u" after "Rock" was typed, "Rock" is not written over it.
        emit m_tree->AfterLabelEdit(node, line->text(), cancel);
        // A handler that gave the node its caption itself (a list named after its new file) has
        // the last word.
        if (!cancel && m_tree->itemFromIndex(index) == node && node->text(0) == before)
            model->setData(index, line->text(), Qt::EditRole);
    }

private:
    cTreeView* m_tree;
};
} // namespace

cTreeView::cTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new LabelDelegate(this));
    // Neither double-click nor typing starts an edit; only F2 under LabelEdit, or StartLabelEdit,
    // does.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        // m_selecting is set only while Select calls setCurrentItem, so that change raises
        // nothing. A null current node, as after clearing, is ignored too.
        if (!m_selecting && node)
            emit NodeClick(node);
    });
}

QTreeWidgetItem* cTreeView::AddNode(QTreeWidgetItem* parent, const QString& key,
                                    const QString& caption, int image, int selectedImage)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, caption);
    node->setData(0, kKeyRole, key);
    // Made editable so that editItem can open an editor on it.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (m_images) {
        QIcon icon = m_images(image);
        // A distinct selected image is added in the Selected mode at 16 pixels, so the icon
        // changes while the node is selected.
        if (selectedImage >= 0 && selectedImage != image)
            icon.addPixmap(m_images(selectedImage).pixmap(16), QIcon::Selected);
        node->setIcon(0, icon);
    }
    return node;
}

QString cTreeView::Key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

void cTreeView::Key(QTreeWidgetItem* node, const QString& key)
{
    if (node)
        node->setData(0, kKeyRole, key);
}

QTreeWidgetItem* cTreeView::NodeByKey(const QString& key) const
{
    // Walks every node in tree order, depth first, and returns the first with the key. The cast is
    // needed because the iterator takes a non-const tree.
    for (QTreeWidgetItemIterator it(const_cast<cTreeView*>(this)); *it; ++it) {
        if (Key(*it) == key)
            return *it;
    }
    return nullptr;
}

void cTreeView::Select(QTreeWidgetItem* node)
{
    m_selecting = true;
    setCurrentItem(node);
    m_selecting = false;
}

void cTreeView::StartLabelEdit(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Queued: a refused edit starts again once its own editor has closed.
    QTimer::singleShot(0, this, [this, node] {
        // The node may be deleted before this runs, so it is looked for by pointer among the
        // tree's current nodes and is not touched unless found.
        for (QTreeWidgetItemIterator it(this); *it; ++it) {
            if (*it == node) {
                scrollToItem(node);
                editItem(node, 0);
                return;
            }
        }
    });
}

void cTreeView::keyPressEvent(QKeyEvent* event)
{
    // Otherwise F2 goes to the tree's default key handling like any other key.
    if (event->key() == Qt::Key_F2 && m_labelEdit && currentItem()) {
        editItem(currentItem(), 0);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool cTreeView::PlayingMark(const QTreeWidgetItem* node)
{
    return node && node->data(0, kPlayingRole).toBool();
}

void cTreeView::PlayingMark(QTreeWidgetItem* node, bool on)
{
    if (!node)
        return;
    // Stored in the node so that PlayingMark can read it back; the italics only show it.
    node->setData(0, kPlayingRole, on);
    QFont font = node->font(0);
    font.setItalic(on);
    node->setFont(0, font);
}
