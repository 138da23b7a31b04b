#pragma once
// The main window's menu object: every menu and popup item, each with a key and an index that
// stays fixed for the life of the menu (indices count from 1; 0 means "no item").

#include <QObject>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QWidget;

class cPopupMenu : public QObject {
    Q_OBJECT
public:
    explicit cPopupMenu(QWidget* owner);
    ~cPopupMenu() override;

    // Adds a popup (a menu that holds items); returns its index.
    int AddPopup(const QString& caption, const QString& key);
    // Adds an item to the popup with index parentIndex; returns its index.
    int AddItem(int parentIndex, const QString& caption, const QString& key);
    int AddSeparator(int parentIndex);

    int IndexForKey(const QString& key) const;
    QString Caption(int index) const;
    void Caption(int index, const QString& text);
    QString Key(int index) const;
    bool Enabled(int index) const;
    void Enabled(int index, bool enabled);
    int Count() const { return int(m_items.size()); }

    QMenu* Popup(int index) const;  // the menu of a popup item
    QAction* Action(int index) const;
    // Shows the popup that holds itemIndex at (x, y) in twips, screen coordinates.
    void ShowPopupMenu(int xTwips, int yTwips, int, int, int, int, int, int itemIndex);

signals:
    void Click(int index);

private:
    struct Item {
        QString key;
        QAction* action = nullptr;
        QMenu* menu = nullptr;  // set for popups
        int parent = 0;
    };
    const Item* item(int index) const;

    QWidget* m_owner;
    std::vector<Item> m_items;
};
