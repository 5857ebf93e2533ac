-- The company database: one per company (DEMO01 in the demo). The module
-- writes ADMTC here directly; the host answers lookups and checks from the
-- other tables; the application server keeps schemes, rights and jobs here.
--
-- Plain SQL: SQLite takes it as it is, PostgreSQL unchanged. Texts are
-- UTF-8. Dates are "yyyymmdd", record stamps "yyyymmddhhnnsszzz" (as the
-- module writes them), job times "YYYY-MM-DD hh:nn:ss".
-- Columns shared by the ERP's tables: COMPANY (company code), CREATOR and
-- CREATE_DATE (who made the row and when), MODIFIER and MODI_DATE (the last
-- change), FLAG (1, raised by every change).

-- Programs. The host's checks read MB002..MB009 in this order, so that in
-- its answer R[0] is the name, R[3] the background-only flag (kind "11":
-- 'Y' disables direct processing), R[4] the run-log flag and R[7] the
-- English name.
CREATE TABLE ADMMB (
    MB001 VARCHAR(20) NOT NULL,       -- program code
    MB002 VARCHAR(80) NOT NULL,       -- name, simplified Chinese
    MB003 VARCHAR(10) NOT NULL,       -- module code (first three letters of the program)
    MB004 VARCHAR(1) NOT NULL,        -- kind: B batch job, E entry, R report
    MB005 VARCHAR(1) NOT NULL DEFAULT 'N', -- background only: no direct processing
    MB006 VARCHAR(1) NOT NULL DEFAULT 'N', -- write a run log
    MB007 VARCHAR(80) NOT NULL,       -- name, traditional Chinese
    MB008 VARCHAR(20) NOT NULL DEFAULT '', -- revision stamp of the installed program
    MB009 VARCHAR(80) NOT NULL,       -- name, English
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MB001)
);

-- System information per company, served by the host's GetSysInfo as
-- [key, value] pairs: Sys001 date format type (1 y/m/d, 2 m/d/y, 3 d/m/y,
-- 4 and 5 Republic-of-China years in 2 or 3 digits), Sys002 date separator,
-- KVT002 the text shown in brackets after a program's title, SYS007..SYS010
-- the names of the four item classifications (empty: not named).
CREATE TABLE ADMSY (
    SY001 VARCHAR(20) NOT NULL,       -- company code
    SY002 VARCHAR(20) NOT NULL,       -- key
    SY003 VARCHAR(200) NOT NULL DEFAULT '', -- value
    SY004 VARCHAR(80) NOT NULL DEFAULT '',  -- description
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (SY001, SY002)
);

-- Users. Lookup kind "04" of the notification form takes MA001..MA004 as
-- code, name, mobile number, e-mail address.
CREATE TABLE KVTMA (
    MA001 VARCHAR(20) NOT NULL,       -- user code
    MA002 VARCHAR(40) NOT NULL,       -- name
    MA003 VARCHAR(20) NOT NULL DEFAULT '', -- mobile number
    MA004 VARCHAR(80) NOT NULL DEFAULT '', -- e-mail address
    MA005 VARCHAR(10) NOT NULL DEFAULT '', -- department
    MA006 VARCHAR(20) NOT NULL DEFAULT '', -- user group
    MA007 VARCHAR(3) NOT NULL DEFAULT '936', -- interface code page: 936, 950 or 437
    MA008 VARCHAR(1) NOT NULL DEFAULT 'Y',   -- active
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MA001)
);

-- Document types (order types of purchase orders: PO01 ...).
CREATE TABLE CMSMQ (
    MQ001 VARCHAR(4) NOT NULL,        -- type, up to four letters or digits
    MQ002 VARCHAR(40) NOT NULL,       -- name
    MQ003 VARCHAR(2) NOT NULL,        -- document kind: 33 purchase order
    MQ004 VARCHAR(1) NOT NULL DEFAULT '1', -- numbering: 1 date and sequence
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MQ001)
);

-- Suppliers.
CREATE TABLE PURMA (
    MA001 VARCHAR(10) NOT NULL,       -- supplier code
    MA002 VARCHAR(40) NOT NULL,       -- short name
    MA003 VARCHAR(80) NOT NULL,       -- full name
    MA004 VARCHAR(20) NOT NULL DEFAULT '', -- contact
    MA005 VARCHAR(20) NOT NULL DEFAULT '', -- telephone
    MA006 VARCHAR(4) NOT NULL DEFAULT 'RMB', -- trading currency
    MA007 VARCHAR(1) NOT NULL DEFAULT 'Y',   -- active
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MA001)
);

-- Purchase orders: order type (TC001, up to 4 characters) and order number
-- (TC002, up to 11: the purchase date and a 3-digit sequence), as the
-- module's "PO01-20250102001" shows them. Lookup kind "01" answers
-- [order type, order number] pairs.
CREATE TABLE PURTC (
    TC001 VARCHAR(4) NOT NULL,        -- order type (CMSMQ)
    TC002 VARCHAR(11) NOT NULL,       -- order number
    TC003 VARCHAR(8) NOT NULL,        -- purchase date
    TC004 VARCHAR(10) NOT NULL,       -- supplier (PURMA)
    TC005 VARCHAR(4) NOT NULL DEFAULT 'RMB', -- currency
    TC006 NUMERIC(12, 6) NOT NULL DEFAULT 1, -- exchange rate
    TC007 VARCHAR(20) NOT NULL DEFAULT '',   -- buyer (KVTMA)
    TC008 VARCHAR(10) NOT NULL DEFAULT '',   -- department
    TC009 VARCHAR(200) NOT NULL DEFAULT '',  -- remark
    TC010 VARCHAR(40) NOT NULL DEFAULT '',   -- payment terms
    TC011 NUMERIC(18, 2) NOT NULL DEFAULT 0, -- amount before tax
    TC012 NUMERIC(18, 2) NOT NULL DEFAULT 0, -- tax
    TC013 NUMERIC(18, 3) NOT NULL DEFAULT 0, -- total quantity
    TC014 VARCHAR(1) NOT NULL DEFAULT 'N',   -- approved: Y, N, V voided
    TC015 VARCHAR(1) NOT NULL DEFAULT 'N',   -- closed
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (TC001, TC002)
);
CREATE INDEX PURTC_DATE ON PURTC (TC003);

-- Lines of a purchase order. TD010 is TD007 * TD009 rounded to cents; the
-- order's TC011 is the sum of its lines' TD010, TC012 the tax (13 % of TC011,
-- rounded to cents) and TC013 the sum of TD007.
CREATE TABLE PURTD (
    TD001 VARCHAR(4) NOT NULL,        -- order type (PURTC.TC001)
    TD002 VARCHAR(11) NOT NULL,       -- order number (PURTC.TC002)
    TD003 VARCHAR(4) NOT NULL,        -- line, "0001" ...
    TD004 VARCHAR(20) NOT NULL,       -- item code
    TD005 VARCHAR(80) NOT NULL,       -- item description
    TD006 VARCHAR(80) NOT NULL DEFAULT '',   -- specification
    TD007 NUMERIC(16, 3) NOT NULL DEFAULT 0, -- quantity
    TD008 VARCHAR(6) NOT NULL DEFAULT '',    -- unit
    TD009 NUMERIC(18, 4) NOT NULL DEFAULT 0, -- unit price in the order's currency
    TD010 NUMERIC(18, 2) NOT NULL DEFAULT 0, -- amount
    TD011 VARCHAR(8) NOT NULL DEFAULT '',    -- delivery date
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (TD001, TD002, TD003)
);

-- Purchase orders printed by the batch print (KELM44): one row per order and
-- job. TP004 is the print date the job was given (the date on the document),
-- TP005 the time the job printed it; CREATE_DATE the full record stamp.
CREATE TABLE PURTP (
    TP001 VARCHAR(4) NOT NULL,        -- order type
    TP002 VARCHAR(11) NOT NULL,       -- order number
    TP003 VARCHAR(20) NOT NULL,       -- job number
    TP004 VARCHAR(8) NOT NULL,        -- print date
    TP005 VARCHAR(8) NOT NULL,        -- print time "hh:nn:ss"
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (TP003, TP001, TP002)
);
CREATE INDEX PURTP_ORDER ON PURTP (TP001, TP002);

-- Notification rows waiting to be delivered (ADMTC) and delivered ones
-- (ADMTD). TC001 is the day "yyyymmdd" and a 6-digit sequence shared by both
-- tables; TC003 the recipient XML; TC004 the stamp the row was made; TC005
-- 'N' until delivered; TC006 title; TC007 subject; TC008 message text;
-- TC009 the source: '4' a batch job.
CREATE TABLE ADMTC (
    TC001 VARCHAR(14) NOT NULL,
    TC002 VARCHAR(20) NOT NULL DEFAULT '', -- sending user
    TC003 TEXT,
    TC004 VARCHAR(17) NOT NULL DEFAULT '',
    TC005 VARCHAR(1) NOT NULL DEFAULT 'N',
    TC006 VARCHAR(200) NOT NULL DEFAULT '',
    TC007 VARCHAR(200) NOT NULL DEFAULT '',
    TC008 TEXT,
    TC009 VARCHAR(1) NOT NULL DEFAULT '',
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (TC001)
);
CREATE INDEX ADMTC_STAMP ON ADMTC (TC004);

CREATE TABLE ADMTD (
    TD001 VARCHAR(14) NOT NULL,
    TD002 VARCHAR(20) NOT NULL DEFAULT '',
    TD003 TEXT,
    TD004 VARCHAR(17) NOT NULL DEFAULT '',
    TD005 VARCHAR(1) NOT NULL DEFAULT 'Y',
    TD006 VARCHAR(200) NOT NULL DEFAULT '',
    TD007 VARCHAR(200) NOT NULL DEFAULT '',
    TD008 TEXT,
    TD009 VARCHAR(1) NOT NULL DEFAULT '',
    TD010 VARCHAR(17) NOT NULL DEFAULT '', -- delivered at
    COMPANY VARCHAR(20) NOT NULL DEFAULT '',
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (TD001)
);
CREATE INDEX ADMTD_STAMP ON ADMTD (TD004);

-- Portal settings: StartupPortal ('Y' when recipients are picked from the
-- portal) and Portal WS (the address of its web service), value in MA003.
CREATE TABLE KVTINTMA (
    MA001 VARCHAR(40) NOT NULL,       -- key
    MA002 VARCHAR(80) NOT NULL DEFAULT '', -- description
    MA003 VARCHAR(400) NOT NULL DEFAULT '', -- value
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MA001)
);

-- Saved condition schemes, as the scheme provider "pvdConSave" serves them:
-- name, user, program, key list, value text (one line per key, ended by
-- CR LF), creation date. ISDEFAULT is the flag InsertConTable receives.
-- The host's check "01" asks for [name, user, program].
CREATE TABLE GENES (
    NCONDITION VARCHAR(40) NOT NULL,
    CREATOR VARCHAR(20) NOT NULL,
    PROGRAMME VARCHAR(20) NOT NULL,
    SCONDITION TEXT NOT NULL,
    VCONDITION TEXT NOT NULL,
    CREATE_DATE VARCHAR(8) NOT NULL,
    ISDEFAULT VARCHAR(1) NOT NULL DEFAULT 'N',
    PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME)
);

-- Rights of a user (or of a user group, MF001 = the group code) on a
-- program, answered by the application server's GetPower as
--   R[1] = MF003..MF008 joined by ",", R[2] = MF009, R[3] = MF010,
--   R[4] = MF011, R[5] = [n, value 1, ..., value n] from ADMML.
-- MF006 has one letter per right: 1 query, 2 add, 3 change, 4 delete,
-- 5 print, 6 export, 7 look up all users' data, 8 look up other
-- departments' data ('N' = not granted).
CREATE TABLE ADMMF (
    MF001 VARCHAR(20) NOT NULL,       -- user or group
    MF002 VARCHAR(20) NOT NULL,       -- program
    MF003 VARCHAR(1) NOT NULL DEFAULT 'U', -- U user, G group
    MF004 VARCHAR(1) NOT NULL DEFAULT 'Y', -- may run the program
    MF005 VARCHAR(1) NOT NULL DEFAULT 'N', -- may schedule periodic jobs
    MF006 VARCHAR(8) NOT NULL DEFAULT 'YNNNNNNN', -- right letters
    MF007 VARCHAR(20) NOT NULL DEFAULT '', -- rights template the row came from
    MF008 VARCHAR(10) NOT NULL DEFAULT '', -- department of the user
    MF009 VARCHAR(20) NOT NULL DEFAULT '', -- user group
    MF010 VARCHAR(20) NOT NULL DEFAULT '', -- granted by
    MF011 VARCHAR(40) NOT NULL DEFAULT '', -- column the data limit applies to, empty: none
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    MODIFIER VARCHAR(20) NOT NULL DEFAULT '',
    MODI_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (MF001, MF002)
);

-- The values a data limit allows (ADMMF.MF011), in order.
CREATE TABLE ADMML (
    ML001 VARCHAR(20) NOT NULL,       -- user or group
    ML002 VARCHAR(20) NOT NULL,       -- program
    ML003 INTEGER NOT NULL,           -- position from 1
    ML004 VARCHAR(40) NOT NULL,       -- value
    PRIMARY KEY (ML001, ML002, ML003)
);

-- Jobs registered with the application server: "Request" queues one,
-- "Request1" registers one for direct processing, "UpdateStatus1" records
-- how it ended. JA001 is the day "yyyymmdd" and a 6-digit sequence; the
-- job key the module derives is its first eight characters and "0001".
CREATE TABLE ADMJA (
    JA001 VARCHAR(20) NOT NULL,       -- job number
    JA002 VARCHAR(20) NOT NULL,       -- program
    JA003 VARCHAR(1) NOT NULL,        -- run kind: B batch, b periodic batch, R report
    JA004 INTEGER NOT NULL DEFAULT 0, -- run mode: 0 queue, 1 at once, 2 at JA005
    JA005 VARCHAR(19) NOT NULL DEFAULT '', -- when to run
    JA006 VARCHAR(1) NOT NULL DEFAULT 'Q', -- Q waiting (for its next run), R running, D done, F failed, C cancelled
    JA007 VARCHAR(20) NOT NULL,       -- company
    JA008 VARCHAR(20) NOT NULL,       -- user
    JA009 VARCHAR(40) NOT NULL,       -- system database
    JA010 VARCHAR(60) NOT NULL DEFAULT '', -- server class name
    JA011 VARCHAR(15) NOT NULL DEFAULT '', -- client computer
    JA012 VARCHAR(1) NOT NULL DEFAULT 'Q', -- submitted by: Q Request, D Request1
    JA013 VARCHAR(19) NOT NULL DEFAULT '', -- submitted at
    JA014 VARCHAR(19) NOT NULL DEFAULT '', -- started at
    JA015 VARCHAR(19) NOT NULL DEFAULT '', -- finished at
    JA016 TEXT,                       -- message log of the run
    JA017 TEXT,                       -- recipients to notify (recipient XML or 'N')
    JA018 TEXT,                       -- period description of a periodic job
    JA019 TEXT,                       -- the whole job request as the server stores it
    JA020 TEXT,                       -- message text of the server-side library's last run
    JA021 TEXT,                       -- output file of the last run
    PRIMARY KEY (JA001)
);
CREATE INDEX ADMJA_STATE ON ADMJA (JA006, JA005);
CREATE INDEX ADMJA_USER ON ADMJA (JA008, JA001);

-- The runs of a job: one row per run, so a periodic job keeps its history.
-- The scheduler claims a waiting run (W -> R, JC009 its owner) in one
-- transaction before it starts it; a run whose owner is gone is marked I.
CREATE TABLE ADMJC (
    JC001 VARCHAR(20) NOT NULL,       -- job number
    JC002 INTEGER NOT NULL,           -- run number, from 1
    JC003 INTEGER NOT NULL,           -- due, seconds since 1970-01-01 UTC
    JC004 VARCHAR(1) NOT NULL DEFAULT 'W', -- W waiting, R running, D done, F failed, I interrupted, C cancelled
    JC005 VARCHAR(19) NOT NULL DEFAULT '', -- started at (local time)
    JC006 VARCHAR(19) NOT NULL DEFAULT '', -- finished at (local time)
    JC007 TEXT,                       -- message text
    JC008 TEXT,                       -- output file
    JC009 VARCHAR(80) NOT NULL DEFAULT '', -- owner: the scheduler (ADMJS) or call that runs it
    JC010 VARCHAR(1) NOT NULL DEFAULT 'S', -- S scheduled, N run now, X ExecSvrDLL
    PRIMARY KEY (JC001, JC002)
);
CREATE INDEX ADMJC_DUE ON ADMJC (JC004, JC003);

-- Schedulers working on this database, with the time each last said it lives.
CREATE TABLE ADMJS (
    JS001 VARCHAR(80) NOT NULL,       -- owner id: host, process and start
    JS002 VARCHAR(64) NOT NULL,       -- host name
    JS003 INTEGER NOT NULL,           -- process id
    JS004 INTEGER NOT NULL,           -- heartbeat, seconds since 1970-01-01 UTC
    PRIMARY KEY (JS001)
);

-- The conditions of a job, one row per element of the condition blocks.
CREATE TABLE ADMJB (
    JB001 VARCHAR(20) NOT NULL,       -- job number
    JB002 INTEGER NOT NULL,           -- element, from 1
    JB003 VARCHAR(80) NOT NULL DEFAULT '', -- caption
    JB004 VARCHAR(40) NOT NULL DEFAULT '', -- control name
    JB005 TEXT,                       -- value as text
    PRIMARY KEY (JB001, JB002)
);

-- Stock phrases the host's phrase window offers, per user (PH001 empty: for
-- everyone), in PH002 order.
CREATE TABLE ADMPH (
    PH001 VARCHAR(20) NOT NULL DEFAULT '', -- user code, empty for all users
    PH002 INTEGER NOT NULL,           -- position
    PH003 VARCHAR(200) NOT NULL,      -- phrase
    CREATOR VARCHAR(20) NOT NULL DEFAULT '',
    CREATE_DATE VARCHAR(17) NOT NULL DEFAULT '',
    FLAG INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (PH001, PH002)
);
