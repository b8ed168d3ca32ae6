-- Standard content of the code lists of a new Lumiskop catalogue.
--
-- Item 0 ('0' for the textual codes) is "neurčeno": the value a record holds
-- when nothing has been chosen. The multi-choice lists leave it out, the
-- single-choice lists offer it. No list sorts its items: a table with a numeric
-- code returns them in the order of the code, one with a textual code in the
-- order of insertion. The numbering and the order of the rows below are
-- therefore the order the user sees (languages alphabetically by Czech name).

------------------------------------------------------------------------------
-- Languages (ISO 639-2/B codes)
------------------------------------------------------------------------------
INSERT INTO C_JAZYK (K_JAZYK, Popis) VALUES
    ('0',   'neurčeno'),
    ('alb', 'albánština'),
    ('eng', 'angličtina'),
    ('ara', 'arabština'),
    ('baq', 'baskičtina'),
    ('bel', 'běloruština'),
    ('zxx', 'bez jazykového obsahu'),
    ('bos', 'bosenština'),
    ('bul', 'bulharština'),
    ('cze', 'čeština'),
    ('chi', 'čínština'),
    ('dan', 'dánština'),
    ('dsb', 'dolnolužická srbština'),
    ('epo', 'esperanto'),
    ('est', 'estonština'),
    ('fin', 'finština'),
    ('fre', 'francouzština'),
    ('heb', 'hebrejština'),
    ('hin', 'hindština'),
    ('hsb', 'hornolužická srbština'),
    ('hrv', 'chorvatština'),
    ('gle', 'irština'),
    ('ice', 'islandština'),
    ('ita', 'italština'),
    ('jpn', 'japonština'),
    ('cat', 'katalánština'),
    ('kor', 'korejština'),
    ('lat', 'latina'),
    ('lit', 'litevština'),
    ('lav', 'lotyština'),
    ('ltz', 'lucemburština'),
    ('hun', 'maďarština'),
    ('mac', 'makedonština'),
    ('mlt', 'maltština'),
    ('ger', 'němčina'),
    ('dut', 'nizozemština'),
    ('nor', 'norština'),
    ('pol', 'polština'),
    ('por', 'portugalština'),
    ('rom', 'romština'),
    ('rum', 'rumunština'),
    ('rus', 'ruština'),
    ('gre', 'řečtina (novořečtina)'),
    ('slo', 'slovenština'),
    ('slv', 'slovinština'),
    ('srp', 'srbština'),
    ('spa', 'španělština'),
    ('swe', 'švédština'),
    ('tur', 'turečtina'),
    ('ukr', 'ukrajinština'),
    ('wel', 'velština'),
    ('mul', 'více jazyků'),
    ('vie', 'vietnamština');

------------------------------------------------------------------------------
-- Character sets (codes of the ISO 19115 character set list, plus the code
-- pages common in Czech data)
------------------------------------------------------------------------------
INSERT INTO C_ZNAKS (K_ZNAK, POPIS) VALUES
    ('0',            'neurčeno'),
    ('utf8',         'UTF-8 (Unicode, 8bitové kódování proměnné délky)'),
    ('utf16',        'UTF-16 (Unicode, 16bitové kódování proměnné délky)'),
    ('utf7',         'UTF-7 (Unicode, 7bitové kódování proměnné délky)'),
    ('ucs2',         'UCS-2 (Unicode, 16bitové kódování pevné délky)'),
    ('ucs4',         'UCS-4 (Unicode, 32bitové kódování pevné délky)'),
    ('windows-1250', 'Windows-1250 (středoevropská kódová stránka Windows)'),
    ('windows-1252', 'Windows-1252 (západoevropská kódová stránka Windows)'),
    ('ibm852',       'IBM 852 (PC Latin 2, středoevropská kódová stránka DOS)'),
    ('kamenicky',    'Kód bratří Kamenických (KEYBCS2)'),
    ('8859part1',    'ISO/IEC 8859-1, Latin 1 (západoevropské jazyky)'),
    ('8859part2',    'ISO/IEC 8859-2, Latin 2 (středoevropské jazyky)'),
    ('8859part3',    'ISO/IEC 8859-3, Latin 3 (jihoevropské jazyky)'),
    ('8859part4',    'ISO/IEC 8859-4, Latin 4 (severoevropské jazyky)'),
    ('8859part5',    'ISO/IEC 8859-5, cyrilice'),
    ('8859part6',    'ISO/IEC 8859-6, arabské písmo'),
    ('8859part7',    'ISO/IEC 8859-7, řecké písmo'),
    ('8859part8',    'ISO/IEC 8859-8, hebrejské písmo'),
    ('8859part9',    'ISO/IEC 8859-9, Latin 5 (turečtina)'),
    ('8859part10',   'ISO/IEC 8859-10, Latin 6 (severské jazyky)'),
    ('8859part11',   'ISO/IEC 8859-11, thajské písmo'),
    ('8859part13',   'ISO/IEC 8859-13, Latin 7 (baltské jazyky)'),
    ('8859part14',   'ISO/IEC 8859-14, Latin 8 (keltské jazyky)'),
    ('8859part15',   'ISO/IEC 8859-15, Latin 9 (západoevropské jazyky se znakem eura)'),
    ('8859part16',   'ISO/IEC 8859-16, Latin 10 (jihovýchodoevropské jazyky)'),
    ('usAscii',      'US-ASCII (7bitová sada bez diakritiky)'),
    ('ebcdic',       'EBCDIC (sálové počítače IBM)'),
    ('jis',          'JIS (japonská sada pro přenos dat)'),
    ('shiftJIS',     'Shift JIS (japonská sada pro osobní počítače)'),
    ('eucJP',        'EUC-JP (japonská sada pro systémy UNIX)'),
    ('eucKR',        'EUC-KR (korejská sada)'),
    ('big5',         'Big5 (tradiční čínské znaky)'),
    ('GB2312',       'GB 2312 (zjednodušené čínské znaky)');

------------------------------------------------------------------------------
-- Reasons of creation
------------------------------------------------------------------------------
INSERT INTO C_DUVOD (K_DUVOD, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'Povinnost stanovená právním předpisem'),
    (2,  'Výkon státní správy a samosprávy'),
    (3,  'Územní plánování a územní rozvoj'),
    (4,  'Evidence a správa nemovitého majetku'),
    (5,  'Ochrana přírody a životního prostředí'),
    (6,  'Krizové řízení a ochrana obyvatelstva'),
    (7,  'Správa dopravní a technické infrastruktury'),
    (8,  'Zemědělství, lesnictví a vodní hospodářství'),
    (9,  'Statistika a analýzy'),
    (10, 'Tvorba map a geografických informačních systémů'),
    (11, 'Výzkum a vývoj'),
    (12, 'Vzdělávání a popularizace'),
    (13, 'Projekt nebo studie'),
    (14, 'Komerční využití'),
    (99, 'Jiný důvod');

------------------------------------------------------------------------------
-- Categories of conditions of use
------------------------------------------------------------------------------
INSERT INTO C_PODM (K_PODM, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'Bez omezení (volně dostupná data)'),
    (2,  'Otevřená data, užití s uvedením zdroje (CC BY 4.0)'),
    (3,  'Užití na základě licenční smlouvy'),
    (4,  'Užití pouze pro nekomerční účely'),
    (5,  'Užití pouze pro potřeby veřejné správy'),
    (6,  'Poskytnutí za úplatu podle ceníku'),
    (7,  'Omezení z důvodu ochrany osobních údajů'),
    (8,  'Omezení z důvodu ochrany autorských práv'),
    (9,  'Omezení z důvodu obrany a bezpečnosti státu'),
    (10, 'Neposkytuje se (interní data)'),
    (99, 'Jiné podmínky');

------------------------------------------------------------------------------
-- Data formats
------------------------------------------------------------------------------
INSERT INTO C_FORMATY (K_FORMAT, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'ESRI Shapefile (SHP)'),
    (2,  'ESRI File Geodatabase (GDB)'),
    (3,  'ESRI Personal Geodatabase (MDB)'),
    (4,  'ESRI ArcInfo Coverage / výměnný formát E00'),
    (5,  'GML (Geography Markup Language)'),
    (6,  'GeoPackage (GPKG)'),
    (7,  'GeoJSON'),
    (8,  'KML / KMZ (Keyhole Markup Language)'),
    (9,  'MicroStation DGN'),
    (10, 'AutoCAD DXF'),
    (11, 'AutoCAD DWG'),
    (12, 'MapInfo TAB'),
    (13, 'MapInfo MIF/MID'),
    (14, 'VFK (výměnný formát katastru nemovitostí)'),
    (15, 'SQLite / SpatiaLite'),
    (16, 'PostgreSQL / PostGIS'),
    (17, 'Oracle Spatial'),
    (18, 'GeoTIFF'),
    (19, 'TIFF s georeferenčním souborem (TFW)'),
    (20, 'JPEG s georeferenčním souborem (JGW)'),
    (21, 'JPEG 2000 (JP2)'),
    (22, 'ECW (Enhanced Compression Wavelet)'),
    (23, 'MrSID'),
    (24, 'PNG'),
    (25, 'ESRI ASCII Grid (ASC)'),
    (26, 'LAS / LAZ (mračno bodů)'),
    (27, 'CSV (text oddělený čárkami)'),
    (28, 'Microsoft Excel (XLS, XLSX)'),
    (29, 'PDF / GeoPDF'),
    (30, 'WMS (webová mapová služba)'),
    (31, 'WMTS (webová služba dlaždicových map)'),
    (32, 'WFS (webová služba geografických prvků)'),
    (33, 'Tištěná mapa');

------------------------------------------------------------------------------
-- Spatial representation (ISO 19115 spatial representation types)
------------------------------------------------------------------------------
INSERT INTO C_PSCHEMA (K_PSCHEMA, HELP) VALUES
    (0, 'neurčeno'),
    (1, 'Vektorová data (body, linie, plochy)'),
    (2, 'Rastrová data (pravidelná mřížka)'),
    (3, 'Textová nebo tabulková data'),
    (4, 'Nepravidelná trojúhelníková síť (TIN)'),
    (5, 'Stereomodel'),
    (6, 'Video');

------------------------------------------------------------------------------
-- Source material and scale
------------------------------------------------------------------------------
INSERT INTO C_PODKLAD (K_PODKLAD, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  '1:500'),
    (2,  '1:1 000'),
    (3,  '1:2 000'),
    (4,  '1:2 880 (mapy stabilního katastru)'),
    (5,  '1:5 000'),
    (6,  '1:10 000'),
    (7,  '1:25 000'),
    (8,  '1:50 000'),
    (9,  '1:100 000'),
    (10, '1:200 000'),
    (11, '1:250 000'),
    (12, '1:500 000'),
    (13, '1:1 000 000'),
    (20, 'Geodetické měření v terénu'),
    (21, 'Měření GNSS'),
    (22, 'Letecké měřické snímky'),
    (23, 'Ortofotosnímky'),
    (24, 'Družicová data (dálkový průzkum Země)'),
    (25, 'Letecké laserové skenování (LiDAR)'),
    (26, 'Tabulková a statistická data');

------------------------------------------------------------------------------
-- Planar reference systems
------------------------------------------------------------------------------
INSERT INTO C_REF (K_REF, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'S-JTSK / Křovák East North (EPSG:5514)'),
    (2,  'S-JTSK / Křovák (EPSG:2065)'),
    (3,  'S-JTSK/05 / Modifikované Křovákovo zobrazení (EPSG:5516)'),
    (4,  'ETRS89 / UTM zóna 33N (EPSG:25833)'),
    (5,  'ETRS89 / UTM zóna 34N (EPSG:25834)'),
    (6,  'ETRS89-TM33 (EPSG:3045)'),
    (7,  'ETRS89-TM34 (EPSG:3046)'),
    (8,  'ETRS89 / LAEA Europe (EPSG:3035)'),
    (9,  'ETRS89 / LCC Europe (EPSG:3034)'),
    (10, 'ETRS89, zeměpisné souřadnice (EPSG:4258)'),
    (11, 'WGS 84, zeměpisné souřadnice (EPSG:4326)'),
    (12, 'WGS 84 / UTM zóna 33N (EPSG:32633)'),
    (13, 'WGS 84 / UTM zóna 34N (EPSG:32634)'),
    (14, 'WGS 84 / Pseudo-Mercator (EPSG:3857)'),
    (15, 'S-42 / Gauss-Krüger, 3. pás (EPSG:28403)'),
    (16, 'S-42 / Gauss-Krüger, 4. pás (EPSG:28404)'),
    (17, 'S-42/83 / Gauss-Krüger, 3. pás (EPSG:3835)'),
    (18, 'S-42/83 / Gauss-Krüger, 4. pás (EPSG:3836)'),
    (19, 'Gusterbergský souřadnicový systém (stabilní katastr)'),
    (20, 'Svatoštěpánský souřadnicový systém (stabilní katastr)'),
    (21, 'Místní souřadnicový systém');

------------------------------------------------------------------------------
-- Vertical reference systems
------------------------------------------------------------------------------
INSERT INTO C_VREF (K_VREF, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'Výškový systém baltský - po vyrovnání (Bpv, EPSG:5705)'),
    (2,  'Jadranský výškový systém'),
    (3,  'EVRS, realizace EVRF2007 (EPSG:5621)'),
    (4,  'EVRS, realizace EVRF2000 (EPSG:5730)'),
    (5,  'Elipsoidické výšky ETRS89 (GRS 80)'),
    (6,  'Elipsoidické výšky WGS 84'),
    (7,  'Geoid EGM96 (EPSG:5773)'),
    (8,  'Geoid EGM2008 (EPSG:3855)'),
    (9,  'Místní výškový systém');

------------------------------------------------------------------------------
-- Indirect reference systems
------------------------------------------------------------------------------
INSERT INTO C_NREF (K_NREF, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'Adresní místa (kód adresního místa RÚIAN)'),
    (2,  'Poštovní adresy a PSČ'),
    (3,  'Kraje (kód RÚIAN, NUTS 3)'),
    (4,  'Okresy (kód RÚIAN, LAU 1)'),
    (5,  'Správní obvody obcí s rozšířenou působností (ORP)'),
    (6,  'Správní obvody obcí s pověřeným obecním úřadem (POÚ)'),
    (7,  'Obce (kód obce RÚIAN, LAU 2)'),
    (8,  'Části obcí (kód RÚIAN)'),
    (9,  'Katastrální území (kód katastrálního území)'),
    (10, 'Základní sídelní jednotky (ZSJ)'),
    (11, 'Statistické a sčítací obvody'),
    (12, 'Ulice (kód ulice RÚIAN)'),
    (13, 'Stavební objekty (kód stavebního objektu RÚIAN)'),
    (14, 'Parcely katastru nemovitostí (parcelní číslo)'),
    (15, 'Regiony soudržnosti (NUTS 2)'),
    (16, 'Klad mapových listů (SM 5, ZM 10)'),
    (17, 'Čísla hydrologického pořadí'),
    (18, 'Staničení vodních toků'),
    (19, 'Staničení pozemních komunikací');

------------------------------------------------------------------------------
-- Update frequencies (single choice)
------------------------------------------------------------------------------
INSERT INTO C_CET (K_CET, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'průběžně'),
    (2,  'denně'),
    (3,  'týdně'),
    (4,  'čtrnáctidenně'),
    (5,  'měsíčně'),
    (6,  'čtvrtletně'),
    (7,  'pololetně'),
    (8,  'ročně'),
    (9,  've víceletém cyklu'),
    (10, 'podle potřeby'),
    (11, 'nepravidelně'),
    (12, 'neplánováno'),
    (13, 'neznámo');

------------------------------------------------------------------------------
-- Horizontal positional accuracy (single choice): mean coordinate error
------------------------------------------------------------------------------
INSERT INTO C_PRESNH (K_PRESN_H, POPIS) VALUES
    (0,  'neurčeno'),
    (1,  'do 0,05 m'),
    (2,  'do 0,14 m'),
    (3,  'do 0,26 m'),
    (4,  'do 0,50 m'),
    (5,  'do 1 m'),
    (6,  'do 2,5 m'),
    (7,  'do 5 m'),
    (8,  'do 10 m'),
    (9,  'do 25 m'),
    (10, 'do 50 m'),
    (11, 'do 100 m'),
    (12, 'nad 100 m');

------------------------------------------------------------------------------
-- Classification thesaurus 3: top-level themes of geographic data (the spatial
-- data themes of the European spatial data infrastructure).
------------------------------------------------------------------------------
INSERT INTO C_TERM (ID_TERM, THES_ID, POPIS) VALUES
    (1,  3, 'Souřadnicové referenční systémy'),
    (2,  3, 'Systémy zeměpisných souřadnicových sítí'),
    (3,  3, 'Zeměpisné názvy'),
    (4,  3, 'Územní správní jednotky'),
    (5,  3, 'Adresy'),
    (6,  3, 'Katastrální parcely'),
    (7,  3, 'Dopravní sítě'),
    (8,  3, 'Vodopis'),
    (9,  3, 'Chráněná území'),
    (10, 3, 'Nadmořská výška'),
    (11, 3, 'Krajinný pokryv'),
    (12, 3, 'Ortofotosnímky'),
    (13, 3, 'Geologie'),
    (14, 3, 'Statistické jednotky'),
    (15, 3, 'Budovy'),
    (16, 3, 'Půda'),
    (17, 3, 'Využití území'),
    (18, 3, 'Lidské zdraví a bezpečnost'),
    (19, 3, 'Veřejné služby a služby veřejné správy'),
    (20, 3, 'Zařízení pro monitorování životního prostředí'),
    (21, 3, 'Výrobní a průmyslová zařízení'),
    (22, 3, 'Zemědělská a akvakulturní zařízení'),
    (23, 3, 'Rozložení obyvatelstva - demografie'),
    (24, 3, 'Vymezené oblasti / oblasti s omezeným přístupem / regulovaná území a jednotky podávající hlášení'),
    (25, 3, 'Zóny ohrožené přírodními riziky'),
    (26, 3, 'Atmosférické podmínky'),
    (27, 3, 'Meteorologicko-zeměpisné prvky'),
    (28, 3, 'Oceánograficko-zeměpisné prvky'),
    (29, 3, 'Mořské oblasti'),
    (30, 3, 'Biogeografické oblasti'),
    (31, 3, 'Stanoviště a biotopy'),
    (32, 3, 'Rozložení druhů'),
    (33, 3, 'Energetické zdroje'),
    (34, 3, 'Nerostné suroviny');
