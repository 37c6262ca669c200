/*
 * The constructor binds thirteen of the datasets to their tables and declares the fields of seven,
 * using small helpers that give every field of one kind the same third value: 255 for text, 10 for
 * dates and 0 for numbers. all() gathers the twenty-two member datasets as pointers. setFileName
 * walks that list, so every dataset is pointed at the same file.
 */
#include "data/Datasets.h"

Datasets::Datasets() {
    Sqlmagazin.setTableName(QStringLiteral("TMAGAZIN"));
    SqlGMAGAZIN.setTableName(QStringLiteral("TGMAGAZIN"));
    Sqlmarshrut.setTableName(QStringLiteral("TMARSHRUT"));
    SqlTRANSPORT.setTableName(QStringLiteral("TTRANSPORT"));
    SqlGNOMENKL.setTableName(QStringLiteral("TGNOMENKL"));
    SqlNomenkl.setTableName(QStringLiteral("TNOMENKL"));
    SqlRASCEN.setTableName(QStringLiteral("TRASCEN"));
    SqlINGRIDIENT.setTableName(QStringLiteral("TINGRIDIENT"));
    SqlRASKLAD.setTableName(QStringLiteral("TRASKLAD"));
    Sqlschtat.setTableName(QStringLiteral("TSCHTAT"));
    SqlZAKAZ.setTableName(QStringLiteral("TZAKAZ"));
    SqlRABOTA.setTableName(QStringLiteral("TRABOTA"));
    Sqldocs.setTableName(QStringLiteral("Tdocument"));

    // Each helper fixes a kind and its third value, so a field of that kind is declared by its
    // name alone.
    const auto text = [](const char* name) {
        return FieldDef{QString::fromLatin1(name), FieldKind::Text, 255};
    };
    const auto integer = [](const char* name) {
        return FieldDef{QString::fromLatin1(name), FieldKind::Integer, 0};
    };
    const auto decimal = [](const char* name) {
        return FieldDef{QString::fromLatin1(name), FieldKind::Decimal, 0};
    };
    const auto date = [](const char* name) {
        return FieldDef{QString::fromLatin1(name), FieldKind::Date, 10};
    };
    SqlZAKAZ.declareFields({integer("_ID"), integer("FMAGAZIN"), integer("FTOVAR"),
                            decimal("FKOLVO"), integer("FTRANSPORT"), integer("FUD"), date("FDATE"),
                            text("FNAKL"), text("FTOVARD"), text("FTRANSPORTD"), text("FMAGAZIND"),
                            integer("FSMENA"), decimal("FCENA"), decimal("FSUM"), decimal("fkolob"),
                            integer("fmarshrut")});
    Sqlrabota1.declareFields({text("sumktu")});
    Sqlzakaz4.declareFields({integer("mysum")});
    SqlITOGO.declareFields({text("FTOVARD"), text("FITOGO")});
    Sqlraschod.declareFields({text("NGCOL")});
    SqLSVOD.declareFields({text("sumkol"), text("sumcen"), text("FTOVARD"), text("sumkolob")});
    SqlSVOD2.declareFields({integer("sumkol"), integer("summag"), text("FMAGAZIND")});
}

// The pointers lead into this object and hold only while it lives. A member added to the struct
// must be added here too, or setFileName leaves it on its old file.
std::vector<Dataset*> Datasets::all() {
    return {&Sqlmagazin, &SqlGMAGAZIN,   &Sqlmarshrut, &SqlTRANSPORT, &SqlGNOMENKL, &SqlNomenkl,
            &SqlRASCEN,  &SqlINGRIDIENT, &SqlRASKLAD,  &Sqlschtat,    &SqlZAKAZ,    &SqlRABOTA,
            &Sqlrabota1, &Sqlzakaz2,     &Sqlzakaz3,   &Sqlzakaz4,    &SqlITOGO,    &Sqlraschod,
            &SqLSVOD,    &SqlSVOD2,      &Sqldocs,     &Sqlexe};
}

// The path goes to each dataset in the order all() lists them.
void Datasets::setFileName(const QString& path) {
    for (Dataset* ds : all()) ds->setFileName(path);
}
