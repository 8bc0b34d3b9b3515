#pragma once
// The left palette of the main window (`Panel1`): the line types (Solid .. TempLine), the
// dimension and note visibility toggles (DimShowBtn, TextShowBtn), the decimals of dimension
// values (Exp1 .. Exp1000), the pens (Pen0 .. Pen8) and the five view-memory buttons (View1 ..
// View5). Each group of values is one radio group; the values are program-wide and apply to
// every drawing window. The popup menu of the drawing windows offers the same values
// (FillPopupMenu).
//
// TPalettePanel is a controller: it uses the buttons it finds in the panel by their names and
// creates the missing ones. The view-memory buttons are handled by the main window (its
// View1MouseDown); buttons created here report their presses through ViewButtonPressed.
#include <QObject>

#include <string_view>

class QAbstractButton;
class QButtonGroup;
class QMenu;
class QWidget;

class TPalettePanel : public QObject {
    Q_OBJECT
public:
    explicit TPalettePanel(QWidget* panel);

    QWidget* Panel() const { return panel_; }
    // A control of the palette by its name, or nullptr.
    QAbstractButton* Button(std::string_view name) const;

    // Adds the palette's items to the popup menu: the line types, the pens and, under
    // "寸法桁数", the decimals (PopSolid .., PopPen0 .., PopExp1 ..).
    void FillPopupMenu(QMenu* popup);

    // Presses the decimals button that matches DimensionDecimals (after the settings load).
    void ApplySettings();

public slots:
    void SolidClick();
    void Pen0Click();
    void Exp1Click();
    void PopSolidClick();
    void PopPen0Click();
    void PopExp1Click();
    void DimShowBtnClick();
    void TextShowBtnClick();

signals:
    // A press on a view-memory button created by the palette (slot 0..4).
    void ViewButtonPressed(int slot, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetValue(QButtonGroup* group, int value);
    void RedrawActive();

    QWidget* panel_;
    QButtonGroup* lineTypes_;
    QButtonGroup* pens_;
    QButtonGroup* decimals_;
    QButtonGroup* views_;
};
