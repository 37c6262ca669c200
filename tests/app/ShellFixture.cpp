#include "ShellFixture.h"

#include "orders/OrderTab.h"

#include <QPushButton>

bool ShellTest::login(TForm1& form, std::optional<QString> typed) {
    dialogs.passwords.push_back(std::move(typed));
    form.orders->SpeedButton10->click();
    return form.state.LoggedIn;
}
