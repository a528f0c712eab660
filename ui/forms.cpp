#include "ui/forms.h"

#include "ui/instruction_forms_window.h"

namespace quintrel {

void CreateForms() {
    try {
        Form1 = new TForm1();
        Form2 = new TForm2();
        Form3 = new TForm3();
        Form4 = new TForm4();
        Form5 = new TForm5();
        Form6 = new TForm6();
        Form7 = new TForm7();
    } catch (...) {
        ReleaseForms();
        throw;
    }
}

void ReleaseForms() {
    ReleaseInstructionFormsWindow();
    delete Form7;
    Form7 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

}  // namespace quintrel
