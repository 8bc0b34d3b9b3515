#pragma once
// The start-up picture: a borderless 310 x 160 window centred on the screen while the main window
// starts.
#include <QDialog>

class TSplashDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSplashDlg(QWidget* parent = nullptr);

    // Shows the window without waiting and paints it at once.
    void ShowNow();

protected:
    void paintEvent(QPaintEvent* event) override;
};
