/* Settings store: typed values and selection lists, one row per category and name */
CREATE TABLE IF NOT EXISTS "Einstellungen"
(
   "ID" AUTOINC,
   "ParentID" INTEGER,
   "Nr" INTEGER,
   "Kategorie" VARCHAR(40),
   "Name" VARCHAR(150),
   "TYP" INTEGER,
   "POS" INTEGER,
   "FPOS" INTEGER,
   "Statistik" INTEGER,
   "Aktiv" BOOLEAN,
   "Standard" BOOLEAN,
   "Feldname" VARCHAR(60),
   "VS" VARCHAR(250),
   "VI" INTEGER,
   "VB" BOOLEAN,
   "VF" FLOAT,
   "VD" DATE,
   "VT" TIME,
   "VDT" TIMESTAMP,
   "VTXT" MEMO,
   "VBLB" BLOB,
   PRIMARY KEY ("ID") COMPRESS NONE
   DESCRIPTION 'JWD Einstellungen'
   LOCALE CODE 1031
   USER MAJOR VERSION 1
   USER MINOR VERSION 0
);
CREATE INDEX IF NOT EXISTS "ixName" ON "Einstellungen" ("Name");
CREATE INDEX IF NOT EXISTS "ixKategorie" ON "Einstellungen" ("Kategorie");
