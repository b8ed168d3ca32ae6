-- Lumiskop catalogue schema (SQLite).
--
-- Every table and column the program reads or writes, and nothing the program
-- does not know about. lumiskop-catalog and the test fixtures run this script
-- on an empty file; the program itself never creates a table.
--
-- Conventions of this file:
-- * Column names keep the catalogue's historical spelling and letter case; the
--   program addresses columns by these names.
-- * A table whose rows have no key of their own gets an auto-numbered surrogate
--   key named after the table in CamelCase plus "ID" (KLASIF -> KlasifID,
--   PROSTOR_SCHEMA -> ProstorSchemaID). The record-set layer needs a key to
--   update or delete exactly one row, and "RowID" is avoided on purpose because
--   it would shadow SQLite's own rowid.
-- * Text that the catalogue used to compare without regard to letter case (user
--   names, property names, the textual codes of languages and character sets)
--   is declared COLLATE NOCASE, so that "admin" finds "Admin" as it always did.
--   NOCASE folds ASCII letters only; the names and codes concerned are ASCII in
--   practice, Czech letters in them would compare case-sensitively.
-- * Dates are declared DATE (a day) or DATETIME (a moment) and hold ISO 8601
--   text: 'YYYY-MM-DD' for a day, 'YYYY-MM-DD HH:MM:SS' for a moment (the form
--   of SQLite's own date functions). Such text sorts in time order, which the
--   history relies on.
-- * Descriptive columns stay nullable and without CHECKs: a new record is saved
--   by copying every column of the joined row, empty ones included.
-- * The record identifier is written as decimal text into the ID columns of the
--   dependent tables; INTEGER affinity stores it as a number again.

------------------------------------------------------------------------------
-- System tables
------------------------------------------------------------------------------

-- Named properties of the catalogue: application mark, layout version, the
-- range of record identifiers granted to this file, the last identifier handed
-- out and the guarantor code. The name is the natural key; the program looks
-- rows up by it, so it is unique without regard to case.
CREATE TABLE TProperties (
    Name          VARCHAR(50)  NOT NULL COLLATE NOCASE PRIMARY KEY,
    PropertyValue VARCHAR(255)
);

-- Users of the catalogue. Password holds the enciphered password, NULL for a
-- user who has not been given one yet (such a user logs in with the empty
-- password only, and then sets one).
CREATE TABLE TUsers (
    UserID   INTEGER PRIMARY KEY AUTOINCREMENT,
    UserName VARCHAR(50) NOT NULL COLLATE NOCASE,
    Password VARCHAR(255)
);
-- Login and the user administration look users up by name; two names that
-- differ only in letter case would be the same user at login.
CREATE UNIQUE INDEX TUsers_UserName ON TUsers (UserName COLLATE NOCASE);

------------------------------------------------------------------------------
-- Code tables: one row per item, the code is the key. Item 0 ('0' for textual
-- codes) means "nothing chosen"; the multi-choice lists leave it out, the
-- single-choice lists show it.
------------------------------------------------------------------------------

-- Languages, ISO 639-2/B codes.
CREATE TABLE C_JAZYK (
    K_JAZYK VARCHAR(10)  NOT NULL COLLATE NOCASE PRIMARY KEY,
    Popis   VARCHAR(100) NOT NULL
);

-- Character sets, codes of the ISO 19115 character set list.
CREATE TABLE C_ZNAKS (
    K_ZNAK VARCHAR(30)  NOT NULL COLLATE NOCASE PRIMARY KEY,
    POPIS  VARCHAR(100) NOT NULL
);

-- Reasons why a data set was created.
CREATE TABLE C_DUVOD (
    K_DUVOD INTEGER      NOT NULL PRIMARY KEY,
    POPIS   VARCHAR(255) NOT NULL
);

-- Categories of conditions of use.
CREATE TABLE C_PODM (
    K_PODM INTEGER      NOT NULL PRIMARY KEY,
    POPIS  VARCHAR(255) NOT NULL
);

-- Data formats.
CREATE TABLE C_FORMATY (
    K_FORMAT INTEGER      NOT NULL PRIMARY KEY,
    POPIS    VARCHAR(255) NOT NULL
);

-- Spatial representation (vector, raster, ...); the list shows HELP.
CREATE TABLE C_PSCHEMA (
    K_PSCHEMA INTEGER      NOT NULL PRIMARY KEY,
    HELP      VARCHAR(255) NOT NULL
);

-- Source material and its scale.
CREATE TABLE C_PODKLAD (
    K_PODKLAD INTEGER      NOT NULL PRIMARY KEY,
    POPIS     VARCHAR(255) NOT NULL
);

-- Planar (horizontal) coordinate reference systems.
CREATE TABLE C_REF (
    K_REF INTEGER      NOT NULL PRIMARY KEY,
    POPIS VARCHAR(255) NOT NULL
);

-- Vertical reference systems.
CREATE TABLE C_VREF (
    K_VREF INTEGER      NOT NULL PRIMARY KEY,
    POPIS  VARCHAR(255) NOT NULL
);

-- Indirect (identifier-based) reference systems.
CREATE TABLE C_NREF (
    K_NREF INTEGER      NOT NULL PRIMARY KEY,
    POPIS  VARCHAR(255) NOT NULL
);

-- Update frequencies (single choice, DS.K_AK_CETN).
CREATE TABLE C_CET (
    K_CET INTEGER      NOT NULL PRIMARY KEY,
    POPIS VARCHAR(255) NOT NULL
);

-- Horizontal positional accuracy classes (single choice, DS.K_PRESNP_H).
CREATE TABLE C_PRESNH (
    K_PRESN_H INTEGER      NOT NULL PRIMARY KEY,
    POPIS     VARCHAR(255) NOT NULL
);

-- Terms of the classification thesauri; the classification list reads the
-- terms of thesaurus 3. It has no item 0: term 0 means "any term" in the search.
CREATE TABLE C_TERM (
    ID_TERM INTEGER      NOT NULL PRIMARY KEY,
    THES_ID INTEGER      NOT NULL,
    POPIS   VARCHAR(255) NOT NULL
);
CREATE INDEX C_TERM_THES_ID ON C_TERM (THES_ID);

------------------------------------------------------------------------------
-- Record tables: one row in OBJECT_STANDARD and one in DS per record, joined
-- one to one on ID. The columns stand in the order the record query selects
-- them, because a new record is saved by copying them in table order.
------------------------------------------------------------------------------

CREATE TABLE OBJECT_STANDARD (
    NAZEV      VARCHAR(255),
    NAZEV_ALT  VARCHAR(255),
    NAZEV_EN   VARCHAR(255),
    NAZEV_ZKR  VARCHAR(50),
    VERZE      VARCHAR(50),
    POPIS      TEXT,
    POPIS_EN   TEXT,
    DUVOD      TEXT,
    POZN       TEXT,
    LOK_UZEMI  VARCHAR(255),
    PLATN_OD   DATE,
    PLATN_DO   DATE,
    DAT_AKTUAL DATE,
    CAS_TXT    TEXT,
    POUZ_TXT   TEXT,
    PODMZI_TXT TEXT,
    CENA_TXT   TEXT,
    META_AKT   DATE,
    META_BAKT  DATE,
    ID_User    VARCHAR(50),   -- guarantor code of the catalogue that created the record
    UserID     INTEGER,       -- owner, TUsers.UserID
    ID         INTEGER NOT NULL PRIMARY KEY,
    K_JAZYK_M  VARCHAR(10) COLLATE NOCASE, -- metadata language, C_JAZYK.K_JAZYK
    K_TYP_OBJ  INTEGER,       -- object kind, 1 for a data set
    CVUT_ID    INTEGER,
    EDITING    INTEGER DEFAULT 0, -- Boolean, -1/0
    Erased     INTEGER DEFAULT 0, -- Boolean, -1/0
    ExternID   VARCHAR(50),
    ID_ADR     INTEGER,
    K_REF_META INTEGER,
    ToOrder    INTEGER DEFAULT 0  -- Boolean, -1/0
);
-- The owner filter of the search.
CREATE INDEX OBJECT_STANDARD_UserID ON OBJECT_STANDARD (UserID);
-- The index of the keyword search over NAZEV and POPIS is made by
-- lumiskop-catalog after this script (sysdb/SearchIndex), create and upgrade
-- alike.

CREATE TABLE DS (
    ID         INTEGER NOT NULL PRIMARY KEY, -- same value as OBJECT_STANDARD.ID
    K_TYP_DS   INTEGER,       -- 1 with spatial localisation, 2 without
    MERI_TXT   TEXT,
    PSCHEMA_U  TEXT,
    MERITKO_OD INTEGER,       -- scale denominator
    MERITKO_DO INTEGER,       -- scale denominator
    PUVOD      TEXT,
    K_PRESNP_H INTEGER,       -- C_PRESNH.K_PRESN_H, 0 = not given
    PRESNP_V   TEXT,
    PRESNSEM   TEXT,
    K_AK_CETN  INTEGER,       -- C_CET.K_CET, 0 = not given
    LOGKONZIST TEXT,
    UPLNOST    TEXT,
    HOMOGENITA TEXT,
    ROZLISENI  TEXT,
    JAKOST_TXT TEXT,
    REF_UZIV   TEXT,
    POKRYTI    VARCHAR(255),
    MINX       DOUBLE,        -- bounding rectangle in the data set's planar system
    MINY       DOUBLE,
    MAXX       DOUBLE,
    MAXY       DOUBLE,
    VYSKA_MIN  DOUBLE,        -- heights in metres
    VYSKA_MAX  DOUBLE,
    DS_OBSAH   TEXT,
    DISTRJ     VARCHAR(255),
    VEL_DISTRJ VARCHAR(100),
    NOSIC      VARCHAR(255),
    FORMAT     VARCHAR(255)   -- a note on formats; the chosen formats are rows of table FORMAT
);

------------------------------------------------------------------------------
-- Association tables of the multi-choice lists: one row per chosen item of one
-- record. ID is the record identifier; every list reads and deletes by it.
------------------------------------------------------------------------------

-- Serves two lists: languages fill K_JAZYK, character sets K_ZNAKS; the other
-- code column of a row stays NULL.
CREATE TABLE JAZYK (
    JazykID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID      INTEGER NOT NULL,
    K_JAZYK VARCHAR(10) COLLATE NOCASE,
    K_ZNAKS VARCHAR(30) COLLATE NOCASE
);
CREATE INDEX JAZYK_ID ON JAZYK (ID);

CREATE TABLE DUVOD (
    DuvodID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID      INTEGER NOT NULL,
    K_DUVOD INTEGER
);
CREATE INDEX DUVOD_ID ON DUVOD (ID);

CREATE TABLE POUZ (
    PouzID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID     INTEGER NOT NULL,
    K_POUZ INTEGER
);
CREATE INDEX POUZ_ID ON POUZ (ID);

CREATE TABLE FORMAT (
    FormatID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID       INTEGER NOT NULL,
    K_Format INTEGER
);
CREATE INDEX FORMAT_ID ON FORMAT (ID);

CREATE TABLE PROSTOR_SCHEMA (
    ProstorSchemaID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID              INTEGER NOT NULL,
    K_PSCHEMA       INTEGER
);
CREATE INDEX PROSTOR_SCHEMA_ID ON PROSTOR_SCHEMA (ID);

CREATE TABLE PODKLAD (
    PodkladID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID        INTEGER NOT NULL,
    K_PODKLAD INTEGER
);
CREATE INDEX PODKLAD_ID ON PODKLAD (ID);

CREATE TABLE REFSYST (
    RefsystID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID        INTEGER NOT NULL,
    K_REF     INTEGER
);
CREATE INDEX REFSYST_ID ON REFSYST (ID);

CREATE TABLE VREFSYST (
    VrefsystID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID         INTEGER NOT NULL,
    K_REF_VYSK INTEGER
);
CREATE INDEX VREFSYST_ID ON VREFSYST (ID);

CREATE TABLE NREFSYST (
    NrefsystID INTEGER PRIMARY KEY AUTOINCREMENT,
    ID         INTEGER NOT NULL,
    K_REF_NREF INTEGER
);
CREATE INDEX NREFSYST_ID ON NREFSYST (ID);

-- Classification of records by thesaurus terms. The program writes top-level
-- terms of thesaurus 3 (SUPER_TERM_ID 0, K_TEZAUR 3); rows of other thesauri
-- or with a parent term may exist and are kept until the record is removed.
CREATE TABLE KLASIF (
    KlasifID      INTEGER PRIMARY KEY AUTOINCREMENT,
    ID            INTEGER NOT NULL,
    ID_TERM       INTEGER,
    SUPER_TERM_ID INTEGER DEFAULT 0,
    K_TEZAUR      INTEGER DEFAULT 3
);
CREATE INDEX KLASIF_ID ON KLASIF (ID);
-- The search joins on the record and filters by term.
CREATE INDEX KLASIF_ID_TERM ON KLASIF (ID_TERM);

------------------------------------------------------------------------------
-- Links and history of a record.
------------------------------------------------------------------------------

-- Web links of a record; ODKAZ_TYP 2 conditions of use, 3 samples, 5 way and
-- conditions of acquisition. My_ODKAZ is numbered by the database on insert.
CREATE TABLE ODKAZ (
    My_ODKAZ  INTEGER PRIMARY KEY AUTOINCREMENT,
    ODKAZ_URL VARCHAR(255),
    ODKAZ_TXT VARCHAR(255),
    ID        INTEGER,
    ODKAZ_TYP INTEGER
);
CREATE INDEX ODKAZ_ID ON ODKAZ (ID, ODKAZ_TYP);

-- The program deletes a record's association, history and record rows but
-- leaves its links alone; without this they would stay behind as orphans.
CREATE TRIGGER OBJECT_STANDARD_DeleteLinks AFTER DELETE ON OBJECT_STANDARD
BEGIN
    DELETE FROM ODKAZ WHERE ID = OLD.ID;
END;

-- One row per save of a record (at most one per opening): when, under which
-- guarantor code and by which user.
CREATE TABLE HISTORIE (
    HistorieID INTEGER PRIMARY KEY AUTOINCREMENT,
    datum      DATETIME,
    ID         INTEGER NOT NULL,
    user_id    VARCHAR(50),
    UserID     INTEGER
);
CREATE INDEX HISTORIE_ID ON HISTORIE (ID, datum);
