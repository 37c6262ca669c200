/*
 * Holds the main window's twenty-two datasets as members, each built with its own member name as
 * text. The constructor in Datasets.cpp gives some of them a table and fields. all() lists them
 * for calls that must touch every one, such as setFileName.
 */
#pragma once

#include <vector>

#include "data/Dataset.h"

// The main window's datasets, each named as its component.
struct Datasets {
    Datasets();
    // The text given equals the member's own name, case included, as SqLSVOD shows.
    Dataset Sqlmagazin{QStringLiteral("Sqlmagazin")};
    Dataset SqlGMAGAZIN{QStringLiteral("SqlGMAGAZIN")};
    Dataset Sqlmarshrut{QStringLiteral("Sqlmarshrut")};
    Dataset SqlTRANSPORT{QStringLiteral("SqlTRANSPORT")};
    Dataset SqlGNOMENKL{QStringLiteral("SqlGNOMENKL")};
    Dataset SqlNomenkl{QStringLiteral("SqlNomenkl")};
    Dataset SqlRASCEN{QStringLiteral("SqlRASCEN")};
    Dataset SqlINGRIDIENT{QStringLiteral("SqlINGRIDIENT")};
    Dataset SqlRASKLAD{QStringLiteral("SqlRASKLAD")};
    Dataset Sqlschtat{QStringLiteral("Sqlschtat")};
    Dataset SqlZAKAZ{QStringLiteral("SqlZAKAZ")};
    Dataset SqlRABOTA{QStringLiteral("SqlRABOTA")};
    Dataset Sqlrabota1{QStringLiteral("Sqlrabota1")};
    Dataset Sqlzakaz2{QStringLiteral("Sqlzakaz2")};
    Dataset Sqlzakaz3{QStringLiteral("Sqlzakaz3")};
    Dataset Sqlzakaz4{QStringLiteral("Sqlzakaz4")};
    Dataset SqlITOGO{QStringLiteral("SqlITOGO")};
    Dataset Sqlraschod{QStringLiteral("Sqlraschod")};
    Dataset SqLSVOD{QStringLiteral("SqLSVOD")};
    Dataset SqlSVOD2{QStringLiteral("SqlSVOD2")};
    Dataset Sqldocs{QStringLiteral("Sqldocs")};
    Dataset Sqlexe{QStringLiteral("Sqlexe")};

    // Pointers into this object, in declaration order.
    std::vector<Dataset*> all();
    void setFileName(const QString& path);
};
