-- Purchase orders of 2025 and 2026: one or two on most working days, about
-- five hundred in all. Generated so that the numbers stay consistent:
-- SQLite's date(), strftime() and printf() build the texts (a PostgreSQL
-- port writes them with date arithmetic, to_char() and lpad()).
--   order number = purchase date and the order's sequence of that day
--   supplier S007 trades in USD, the others in RMB
--   approved except the last few weeks (and a few voided), closed when older
--   amounts and quantity are set from the lines by demo_company_purtd.sql
INSERT INTO PURTC (TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, TC010,
                   TC011, TC012, TC013, TC014, TC015,
                   COMPANY, CREATOR, CREATE_DATE, MODIFIER, MODI_DATE, FLAG)
WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i < 729),
seq(k) AS (SELECT 1 UNION ALL SELECT 2),
o AS (
    SELECT i, k,
           strftime('%Y%m%d', date('2025-01-02', '+' || i || ' days')) AS day,
           1 + (i * 5 + k * 3) % 8 AS s,
           CASE WHEN (i + k) % 2 = 0 THEN '0002' ELSE '0003' END AS buyer,
           ROUND((((i * 7919 + k * 104729) * 48271) % 2147483647 % 4950000) / 100.0 + 500, 2) AS amount,
           CASE WHEN i >= 700 THEN 'N' WHEN (i * 3 + k) % 41 = 0 THEN 'V' ELSE 'Y' END AS approved
    FROM d, seq
    WHERE strftime('%w', date('2025-01-02', '+' || i || ' days')) NOT IN ('0', '6')
      AND k <= (i * 7 + 3) % 3)
SELECT CASE WHEN (i + k) % 13 = 0 THEN 'PO02' WHEN (i * k) % 17 = 5 THEN 'PO03' ELSE 'PO01' END,
       day || printf('%03d', k),
       day,
       'S' || printf('%03d', s),
       CASE WHEN s = 7 THEN 'USD' ELSE 'RMB' END,
       CASE WHEN s = 7 THEN 7.12 ELSE 1 END,
       buyer,
       'PUR',
       CASE WHEN (i + k) % 13 = 0 THEN '加急，请优先安排交货' ELSE '' END,
       CASE WHEN s % 3 = 0 THEN '月结60天' ELSE '月结30天' END,
       amount,
       ROUND(amount * 0.13, 2),
       (i * 31 + k * 17) % 490 + 10,
       approved,
       CASE WHEN i < 640 AND approved = 'Y' THEN 'Y' ELSE 'N' END,
       'DEMO01',
       buyer,
       day || printf('%02d%02d%02d000', 8 + k, (i * 7) % 60, (i * 13) % 60),
       CASE WHEN approved = 'N' THEN '' ELSE '0001' END,
       CASE WHEN approved = 'N' THEN '' ELSE day || '170000000' END,
       CASE WHEN approved = 'N' THEN 1 ELSE 2 END
FROM o;
