#pragma once

#include <QString>

class QDate;

// The demo data of the run command, with orders of `day`, shift 1: three transports, six
// recipients on two routes, products with prices and recipe norms, ingredients and three
// workers. Fills a database made from the schema in one transaction; throws on failure.
void fillDemoData(const QString& dbPath, const QDate& day);
