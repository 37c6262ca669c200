-- Tables, view and indexes of korvel.db. The program never creates the tables; the tests and the
-- demo database do. Declared types tell the dataset layer the kind of each column:
-- INTEGER, VARCHAR(n) (text of up to n characters), DECIMAL(15,4) and DATE ("YYYY-MM-DD").

CREATE TABLE TZAKAZ (
    _ID         INTEGER PRIMARY KEY,
    FMAGAZIN    INTEGER,
    FTOVAR      INTEGER,
    FKOLVO      DECIMAL(15,4),
    FTRANSPORT  INTEGER,
    FUD         INTEGER DEFAULT 0,
    FDATE       DATE,
    FNAKL       VARCHAR(255),
    FTOVARD     VARCHAR(255),
    FTRANSPORTD VARCHAR(255),
    FMAGAZIND   VARCHAR(255),
    FSMENA      INTEGER,
    FCENA       DECIMAL(15,4),
    FSUM        DECIMAL(15,4),
    fkolob      DECIMAL(15,4),
    fmarshrut   INTEGER
);

CREATE TABLE TMAGAZIN (
    _ID        INTEGER PRIMARY KEY,
    FGROUP     INTEGER,
    FDESCR     VARCHAR(255),
    FADRESS    VARCHAR(255),
    FUD        INTEGER DEFAULT 0,
    FTRANSPORT INTEGER,
    FINT       STRING(255),  -- text to the program; numeric affinity, so whole numbers sort as numbers
    FDOGOVOR   VARCHAR(255),
    FFULLNAME  VARCHAR(1200)
);

CREATE TABLE TGMAGAZIN (
    _ID    INTEGER PRIMARY KEY,
    FDESCR VARCHAR(255),
    FUD    INTEGER DEFAULT 0
);

CREATE TABLE TTRANSPORT (
    _ID     INTEGER PRIMARY KEY,
    FGROUP  INTEGER,
    FDESCR  VARCHAR(255),
    FNOMERM VARCHAR(255),
    FUD     INTEGER DEFAULT 0
);

CREATE TABLE TGNOMENKL (
    _ID    INTEGER PRIMARY KEY,
    FKOD   VARCHAR(255),
    FDESCR VARCHAR(255),
    FUD    INTEGER DEFAULT 0
);

CREATE TABLE TNOMENKL (
    _ID    INTEGER PRIMARY KEY,
    FGROUP INTEGER,
    FDESCR VARCHAR(255),
    FCENAR DECIMAL(15,4),
    FUD    INTEGER DEFAULT 0,
    FINT   INTEGER
);

CREATE TABLE TRASCEN (
    _ID    INTEGER PRIMARY KEY,
    FTOVAR INTEGER,
    FCENAZ DECIMAL(15,4),
    FCENAR DECIMAL(15,4),
    FZARP  DECIMAL(15,4),
    FUD    INTEGER DEFAULT 0,
    FGMAG  INTEGER
);

CREATE TABLE TINGRIDIENT (
    _ID    INTEGER PRIMARY KEY,
    FDESCR VARCHAR(255),
    FIZM   VARCHAR(255),
    FUD    INTEGER DEFAULT 0
);

CREATE TABLE TRASKLAD (
    _ID         INTEGER PRIMARY KEY,
    FDESCR      VARCHAR(255),
    FTOVAR      INTEGER,
    FINGRIDIENT INTEGER,
    FKOLVO      DECIMAL(15,4),
    FUD         INTEGER DEFAULT 0
);

CREATE TABLE TSCHTAT (
    _ID     INTEGER PRIMARY KEY,
    FSTRING VARCHAR(255),
    FUD     INTEGER DEFAULT 0,
    FKTU    DECIMAL(15,4)
);

CREATE TABLE TRABOTA (
    _ID    INTEGER PRIMARY KEY,
    FRAB   INTEGER,
    FDATE  DATE,
    FSMENA INTEGER,
    FKTU   DECIMAL(15,4)
);

CREATE TABLE TMARSHRUT (
    _ID      INTEGER PRIMARY KEY,
    FGROUP   INTEGER,
    FDESCR   VARCHAR(255),
    FCLIENTS VARCHAR(2048),
    FUD      INTEGER DEFAULT 0
);

CREATE TABLE Tdocument (
    _id        INTEGER PRIMARY KEY,
    fpozitions VARCHAR(300),
    fclient    INTEGER,
    fdate      DATE,
    fsmena     INTEGER,
    ftransport INTEGER,
    fmarshrut  INTEGER
);

-- Ingredient consumption per order date, ingredient and shift: the norm's quantity times the
-- ordered quantity, summed over the live orders and the live norms of each order's product.
CREATE VIEW RASCHOD AS
SELECT z.FDATE AS FDATE,
       r.FINGRIDIENT AS FINGRIDIENT,
       r.FDESCR AS FDESCR,
       z.FSMENA AS FSMENA,
       SUM(r.FKOLVO * z.FKOLVO) AS NGCOL
FROM TZAKAZ z
JOIN TRASKLAD r ON r.FTOVAR = z.FTOVAR
WHERE z.FUD = 0 AND r.FUD = 0
GROUP BY z.FDATE, r.FINGRIDIENT, r.FDESCR, z.FSMENA;

-- Indexes for the look-ups by date and shift and by product. The program creates any of them that
-- a file lacks when it opens the file at the login. The orders' index serves the orders of a date
-- (login), of a date and shift (grid load), of a recipient in them (documents, selection window)
-- and of one grid cell (grid write); the deleted orders' index the list of deleted orders, newest
-- first; the norms' index the consumption of the orders' products.
CREATE INDEX IF NOT EXISTS IZAKAZ_DATE ON TZAKAZ (FDATE, FSMENA, FMAGAZIN, FTOVAR);
CREATE INDEX IF NOT EXISTS IZAKAZ_DELETED ON TZAKAZ (FUD) WHERE FUD = 1;
CREATE INDEX IF NOT EXISTS IDOCUMENT_DATE ON Tdocument (fdate, fsmena, fclient, ftransport);
CREATE INDEX IF NOT EXISTS IRABOTA_DATE ON TRABOTA (FDATE, FSMENA);
CREATE INDEX IF NOT EXISTS IRASCEN_TOVAR ON TRASCEN (FTOVAR);
CREATE INDEX IF NOT EXISTS IRASKLAD_TOVAR ON TRASKLAD (FTOVAR);
