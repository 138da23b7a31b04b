#pragma once
// A row of keyed buttons: plain, separator, check (stays pressed) and drop-down (a click on the
// arrow raises ButtonDropDown instead of ButtonClick). Buttons are numbered from 0 in the order
// they were added, separators included; events, ButtonKey, ButtonIndex and GetButtonRect share
// that numbering. A key that no button carries changes nothing.

#include <QIcon>
#include <QString>
#include <QToolBar>

#include <functional>
#include <vector>

class QMenu;
class QToolButton;

enum ToolbarButtonStyle : int32_t {
    tbsNormal = 0,
    tbsSeparator = 1,
    tbsCheck = 2,
    tbsDropDown = 8,
};

class cToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit cToolbar(QWidget* parent = nullptr);

    // Set-up values of the native bar; kept for the callers. Only flag C changes anything here:
    // set, a caption stands beside its picture (the menu-like bars); not set, below it, so that a
    // bar of large captioned buttons stays narrow.
    void SetupValueA(int32_t value) { m_setupA = value; }
    void SetupValueB(int32_t value) { m_setupB = value; }
    void SetupFlagC(bool flag) { m_flagC = flag; }
    void SetupFlagD(bool flag) { m_flagD = flag; }
    using ImageSource = std::function<QIcon(int)>;
    void SetImageList(ImageSource images) { m_images = std::move(images); }
    // Button images are size x size pixels; the three flags are the native bar's and change
    // nothing here.
    void CreateToolbar(int16_t buttonSize, bool, bool, bool);

    // insertBefore is never used: buttons are appended.
    void AddButton(const QString& tooltip, int16_t image, int16_t leftOffset,
                   const QString& caption, int32_t style, const QString& key = QString());
    void ButtonFlag(int16_t index, bool flag);

    int ButtonCount() const { return int(m_buttons.size()); }
    QString ButtonKey(int index) const;        // empty when there is no such button
    int ButtonIndex(const QString& key) const; // -1 when no button carries the key
    bool ButtonChecked(const QString& key) const;
    bool ButtonChecked(int index) const;
    void ButtonChecked(const QString& key, bool checked);
    void ButtonChecked(int index, bool checked);
    void ButtonEnabled(const QString& key, bool enabled);
    // The popup a drop-down button's arrow opens, so that assistive technology finds it as the
    // button's menu and can open it; the arrow's press still raises ButtonDropDown.
    void ButtonMenu(int index, QMenu* menu);
    // The screen point under a button, in twips, where its popup opens; false when no button.
    bool GetButtonRect(int index, int32_t& x, int32_t& y) const;

    // What the button was added with (for the window's own checks and dumps).
    QString ButtonToolTip(int index) const;
    QString ButtonCaption(int index) const;
    int ButtonImage(int index) const;
    int32_t ButtonStyle(int index) const;
    QToolButton* Button(int index) const; // nullptr for a separator

signals:
    void ButtonClick(int index);
    void ButtonDropDown(int index);

private:
    struct ButtonInfo {
        QString key;
        QString tooltip;
        QString caption;
        int image = -1;
        int32_t style = tbsNormal;
        QToolButton* widget = nullptr;
    };
    const ButtonInfo* button(int index) const;

    ImageSource m_images;
    std::vector<ButtonInfo> m_buttons;
    int32_t m_setupA = 0;
    int32_t m_setupB = 0;
    bool m_flagC = false;
    bool m_flagD = false;
};

// A panel that holds one toolbar, with a background colour or picture behind it.
class cToolbarHost : public QWidget {
    Q_OBJECT
public:
    explicit cToolbarHost(QWidget* parent = nullptr);
    void HostToolbar(cToolbar* toolbar);
    void BackgroundPictureFile(const QString& path);
    void HostBackColor(const QColor& color);
    cToolbar* Toolbar() const { return m_toolbar; }

private:
    cToolbar* m_toolbar = nullptr;
};
