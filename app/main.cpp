// Program entry of the workstation.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("ＺＲＣＡＤ"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
