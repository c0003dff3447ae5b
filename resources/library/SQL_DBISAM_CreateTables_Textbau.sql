/* Text modules: one row per module, filed under a code within a collection */
CREATE TABLE IF NOT EXISTS "Textbausteine"
(
   "ID" AUTOINC,
   "SammlungID" INTEGER,
   "GruppeID" INTEGER,
   "M" BOOLEAN,
   "KZ" VARCHAR(40),
   "Text" MEMO,
   "Format" VARCHAR(8),
   "Fachbereich" VARCHAR(100),
   "Wertung" INTEGER,
   "Pos" FLOAT,
   "Nummer" INTEGER,
   "Titel" VARCHAR(100),
   PRIMARY KEY ("ID") COMPRESS NONE
   DESCRIPTION 'JWD Textbausteine'
   LOCALE CODE 1031
   USER MAJOR VERSION 1
   USER MINOR VERSION 0
);
CREATE INDEX IF NOT EXISTS "ixKZ" ON "Textbausteine" ("KZ");
CREATE INDEX IF NOT EXISTS "ixSammlungKZ" ON "Textbausteine" ("SammlungID", "KZ");
CREATE INDEX IF NOT EXISTS "ixSammlung" ON "Textbausteine" ("SammlungID", "Fachbereich", "KZ", "Pos");
