-- Lines of the demo purchase orders (demo_company_purtc.sql runs first): one
-- to four lines per order, each an item of the order's supplier. Generated
-- from the order's number, so every order gets the same lines on every build:
--   h = order number as an integer, modulo 100003
--   lines = 1 + h % 4; line k takes the supplier's item k
--   quantity = (1 + (h * 7 + k * 31) % 20) * the item's ordering step
--   amount = quantity * price, rounded to cents
--   delivery = purchase date + 7 + 3 * k days
-- Afterwards the orders' totals are set from their lines (the relation the
-- schema states for TC011, TC012 and TC013).
INSERT INTO PURTD (TD001, TD002, TD003, TD004, TD005, TD006, TD007, TD008, TD009, TD010, TD011,
                   COMPANY, CREATOR, CREATE_DATE)
WITH items(sup, k, code, name, spec, unit, price, step) AS (VALUES
    ('S001', 1, 'ST-0101', '冷轧钢板', '1.0×1250×2500mm', '张', 186.50, 10),
    ('S001', 2, 'ST-0102', '热镀锌卷板', '1.5×1250mm', '吨', 4860.00, 1),
    ('S001', 3, 'ST-0201', '无缝钢管', 'Φ32×3mm', '米', 28.40, 50),
    ('S001', 4, 'ST-0301', '角钢', '50×50×5mm', '米', 19.80, 50),
    ('S002', 1, 'EL-0101', '贴片电阻', '0603 10kΩ ±1%', '千个', 12.80, 1),
    ('S002', 2, 'EL-0102', '铝电解电容', '470μF 25V', '个', 0.35, 500),
    ('S002', 3, 'EL-0201', '单片机', '32位 64KB Flash', '片', 9.60, 100),
    ('S002', 4, 'EL-0301', '排针连接器', '2.54mm 40P', '个', 0.85, 1000),
    ('S003', 1, 'PK-0101', '五层瓦楞纸箱', '600×400×400mm', '个', 6.20, 100),
    ('S003', 2, 'PK-0102', '珍珠棉卷材', 'EPE 10mm', '卷', 58.00, 5),
    ('S003', 3, 'PK-0201', '缠绕膜', '500mm×20μm', '卷', 32.50, 10),
    ('S003', 4, 'PK-0301', '木托盘', '1200×1000mm', '个', 85.00, 10),
    ('S004', 1, 'HW-0101', '六角螺栓', 'M8×30 镀锌', '千个', 95.00, 1),
    ('S004', 2, 'HW-0102', '平垫圈', 'M8 镀锌', '千个', 18.50, 1),
    ('S004', 3, 'HW-0201', '弹簧垫圈', 'M8 65Mn', '千个', 22.00, 1),
    ('S004', 4, 'HW-0301', '不锈钢合页', '100mm 304', '副', 7.80, 50),
    ('S005', 1, 'CH-0101', '工业酒精', '95% 25L', '桶', 168.00, 2),
    ('S005', 2, 'CH-0102', '环氧树脂', 'E-44', '公斤', 26.40, 25),
    ('S005', 3, 'CH-0201', '固化剂', 'T-31', '公斤', 31.00, 10),
    ('S005', 4, 'CH-0301', '丙酮', '分析纯 500ml', '瓶', 15.60, 12),
    ('S006', 1, 'PL-0101', 'ABS颗粒', '注塑级 白色', '公斤', 14.60, 100),
    ('S006', 2, 'PL-0102', 'PP薄膜', '0.05×1000mm', '卷', 230.00, 2),
    ('S006', 3, 'PL-0201', 'PVC软管', 'Φ20×2mm', '米', 3.20, 100),
    ('S006', 4, 'PL-0301', '尼龙扎带', '4×200mm', '包', 6.50, 20),
    ('S007', 1, 'IC-0101', '以太网控制芯片', '10/100M QFN-48', '片', 2.85, 500),
    ('S007', 2, 'IC-0102', '电源管理芯片', 'DC-DC 3A', '片', 1.12, 1000),
    ('S007', 3, 'IC-0201', '存储芯片', 'DDR4 8Gb', '片', 4.60, 200),
    ('S007', 4, 'IC-0301', '晶振', '25MHz 3225', '个', 0.18, 1000),
    ('S008', 1, 'SV-0101', '公路运输服务', '上海—苏州 整车', '车次', 1200.00, 1),
    ('S008', 2, 'SV-0102', '仓储服务', '常温 每托每月', '托月', 45.00, 10),
    ('S008', 3, 'SV-0201', '装卸服务', '人工装卸', '吨', 25.00, 5),
    ('S008', 4, 'SV-0301', '货物保险', '货值千分之三', '票', 150.00, 1)),
o AS (
    SELECT TC001, TC002, TC003, TC004, COMPANY, CREATOR, CREATE_DATE,
           CAST(TC002 AS INTEGER) % 100003 AS h
    FROM PURTC),
l AS (
    SELECT o.*, items.*, (1 + (h * 7 + items.k * 31) % 20) * step AS qty
    FROM o JOIN items ON items.sup = o.TC004 AND items.k <= 1 + h % 4)
SELECT TC001, TC002, printf('%04d', k), code, name, spec, qty, unit, price, ROUND(qty * price, 2),
       strftime('%Y%m%d', date(substr(TC003, 1, 4) || '-' || substr(TC003, 5, 2) || '-' || substr(TC003, 7, 2),
                               '+' || (7 + 3 * k) || ' days')),
       COMPANY, CREATOR, CREATE_DATE
FROM l;

UPDATE PURTC SET
    TC011 = (SELECT ROUND(SUM(TD010), 2) FROM PURTD WHERE TD001 = TC001 AND TD002 = TC002),
    TC012 = (SELECT ROUND(ROUND(SUM(TD010), 2) * 0.13, 2) FROM PURTD WHERE TD001 = TC001 AND TD002 = TC002),
    TC013 = (SELECT SUM(TD007) FROM PURTD WHERE TD001 = TC001 AND TD002 = TC002)
WHERE EXISTS (SELECT 1 FROM PURTD WHERE TD001 = TC001 AND TD002 = TC002);
