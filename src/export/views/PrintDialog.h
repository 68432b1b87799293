#pragma once

class QPrinter;
class QWidget;

// Asks the writer where and how to print; tests put a stand-in in its place.
class PrintDialog {
public:
    virtual ~PrintDialog() = default;
    // True when the writer confirmed; the printer then holds the choices.
    virtual bool run(QPrinter& printer, QWidget* parent) = 0;
};

// The desktop's print dialog.
class SystemPrintDialog final : public PrintDialog {
public:
    bool run(QPrinter& printer, QWidget* parent) override;

    static SystemPrintDialog& shared();
};
