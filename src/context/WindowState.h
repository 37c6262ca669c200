#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Window-wide state shared by all parts of the main window.
struct WindowState {
    QString ProgramDir;  // the program file's folder with a trailing separator
    int InsertFlag = 0;
    uint8_t ModifiedFlag = 0;
    // Recipients, recipient groups, routes, product groups, prices, ingredients, recipe norms,
    // transport, products, staff, and the orders of the reports tab.
    std::array<uint8_t, 11> ShowDeleted{};
    std::optional<QString> LoginPassword;  // plain or hashed; nothing: no login possible
    int InvoiceNumber = 0;
    bool LoggedIn = false;  // set once the login has opened the database
};
