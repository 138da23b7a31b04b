#pragma once
// The main window's menu object: one tree of keyed items numbered from 1 (0 names no item). Items
// whose parent is 0 are the roots of the popups; every other item sits in the popup of its root.
// Commands are looked up by key, so the menu is also the register of the command keys.

#include <QFont>
#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

class cPopupMenu : public QObject {
    Q_OBJECT
public:
    // The owner window parents the popups.
    explicit cPopupMenu(QWidget* owner);
    ~cPopupMenu() override;

    // Image list: the picture of an image index; a null icon where there is none.
    using ImageSource = std::function<QIcon(int)>;
    void ImageList(ImageSource images);
    void XPStyle(bool advanced);
    bool XPStyle() const { return m_bXPStyle; }
    void Font(const QFont& font);
    void BuildComplete(bool complete) { m_bBuildComplete = complete; }
    bool BuildComplete() const { return m_bBuildComplete; }

    // Appends an item under parentIndex (0 makes a popup root) and returns its index, or 0 when
    // the parent does not exist. A caption of "-" makes a separator. iconIndex -1 means no image.
    int AddItem(const QString& caption, const QString& helpText, int32_t itemData, int parentIndex,
                int iconIndex, bool checked, bool enabled, const QString& key);

    int IndexForKey(const QString& key) const; // the first item with that key; 0 when none
    QString ItemKey(int index) const;          // empty for no item
    QString Caption(int index) const;
    void Caption(int index, const QString& text);
    bool Checked(int index) const;
    void Checked(int index, bool checked);
    bool Visible(int index) const;
    void Visible(int index, bool visible);
    bool Enabled(int index) const;
    void Enabled(int index, bool enabled);
    int IconIndex(int index) const; // -1 for none
    int ParentIndex(int index) const;
    bool IsSeparator(int index) const;
    int Count() const { return int(m_items.size()); }

    QMenu* Popup(int rootIndex) const; // the popup of a root item
    QAction* Action(int index) const;
    // The popup that holds itemIndex (or that a root owns), shown at a screen point in twips.
    void ShowPopupMenu(int xTwips, int yTwips, int, int, int, int, bool, int itemIndex);
    // The same at a screen point in pixels (the tray menu at the mouse position).
    void ShowPopupMenuAtPoint(int x, int y, int itemIndex, bool);
    // The popup that ShowPopupMenu would show for itemIndex; nullptr when there is none.
    QMenu* PopupFor(int itemIndex) const;

signals:
    void Click(int index);

private:
    struct Item {
        QString key;
        QString caption;
        QString helpText;
        int32_t data = 0;
        int parent = 0;
        int icon = -1;
        bool separator = false;
        QAction* action = nullptr;
        QMenu* menu = nullptr; // roots only
    };
    const Item* item(int index) const;
    void applyStyle(QMenu* menu) const;

    QWidget* m_owner;
    std::vector<Item> m_items;
    ImageSource m_images;
    QFont m_font;
    bool m_bXPStyle = false;
    bool m_bBuildComplete = false;
};
