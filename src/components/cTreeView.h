#pragma once
// A tree of keyed nodes. A click on a node raises NodeClick; a caption edited in place raises
// AfterLabelEdit, whose handler may cancel it, and the node keeps its old caption then.

#include <QIcon>
#include <QTreeWidget>

#include <functional>

class cTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit cTreeView(QWidget* parent = nullptr);

    using ImageSource = std::function<QIcon(int)>;
    void ImageList(ImageSource images) { m_images = std::move(images); }
    // A root when parent is null, else the parent's last child; the key is kept with the node.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& caption,
                             int image, int selectedImage);
    static QString Key(const QTreeWidgetItem* node);
    static void Key(QTreeWidgetItem* node, const QString& key);
    QTreeWidgetItem* NodeByKey(const QString& key) const;
    // The node whose item is playing carries a mark: its caption in italics.
    static bool PlayingMark(const QTreeWidgetItem* node);
    static void PlayingMark(QTreeWidgetItem* node, bool on);
    QTreeWidgetItem* SelectedItem() const { return currentItem(); }
    // Selects the node without raising NodeClick; the caller shows its contents.
    void Select(QTreeWidgetItem* node);
    void LabelEdit(bool on) { m_labelEdit = on; }
    bool LabelEdit() const { return m_labelEdit; }
    void StartLabelEdit(QTreeWidgetItem* node);

signals:
    void NodeClick(QTreeWidgetItem* node);
    void AfterLabelEdit(QTreeWidgetItem* node, const QString& newString, bool& cancel);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ImageSource m_images;
    bool m_labelEdit = false;
    bool m_selecting = false;
};
