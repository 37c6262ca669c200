/*
 * Creates the program's windows and links them. The main window is built first, since the
 * selection window is made from its context and its orders grid; the main window is then given
 * pointers to the others.
 */
#include "app/Windows.h"

#include "app/TForm1.h"
#include "orders/OrderTab.h"
#include "orders/SelectionWindow.h"
#include "reports/InvoiceBatchWindow.h"
#include "reports/RouteGridWindow.h"

Windows::Windows()
    : Form1(std::make_unique<TForm1>()),
      f_podbor(std::make_unique<Tf_podbor>(Form1->context, *Form1->orders->StringGrid1)),
      f_print_n(std::make_unique<Tf_print_n>(Form1->context)),
      Form2(std::make_unique<TForm2>()) {
    Form1->f_podbor = f_podbor.get();
    Form1->context.setSelection(*f_podbor);
    Form1->f_print_n = f_print_n.get();
    Form1->Form2 = Form2.get();
}

Windows::~Windows() = default;
