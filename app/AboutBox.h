#pragma once
// The version box of the help menu " ﾊﾞｰｼﾞｮﾝ情報": the program icon, the product name, version
// and maker, and an "OK" button.
#include <QDialog>

class QLabel;
class QPushButton;

inline constexpr const char* kProductName = "ZRCAD5Pro Extension";
inline constexpr const char* kProductVersion = "Ver 4.0";
inline constexpr const char* kProductMaker = "Quorvane";

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Label2; // the maker
    QPushButton* OKButton;
};
