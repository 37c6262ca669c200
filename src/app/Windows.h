#pragma once

#include <memory>

class TForm1;
class Tf_podbor;
class Tf_print_n;
class TForm2;

// The program's windows, created in this order at start-up and kept until it ends; the main
// window knows the others.
class Windows {
  public:
    Windows();
    ~Windows();

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<Tf_podbor> f_podbor;
    std::unique_ptr<Tf_print_n> f_print_n;
    std::unique_ptr<TForm2> Form2;
};
