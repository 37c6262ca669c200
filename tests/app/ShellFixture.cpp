/*
 * Scripted login: queues the typed text, presses the login button, and returns LoggedIn.
 */
#include "ShellFixture.h"

#include <QPushButton>

#include "orders/OrderTab.h"

bool ShellTest::login(TForm1& form, std::optional<QString> typed) {
    dialogs.passwords.push_back(std::move(typed));
    form.orders->SpeedButton10->click();
    return form.state.LoggedIn;
}
