-- The shop's database on PostgreSQL: the same tables, columns in the same
-- order, keys and unique indexes as sql/schema-sqlite.sql.
-- 编号 is generated from the column's sequence (read back by lastval()).
-- CURRENT_DATE is the date in the session's time zone, which the program's
-- data source sets to the seat's own, as SQLite's date('now', 'localtime').

CREATE TABLE 人员信息 (
    编号 serial PRIMARY KEY,
    姓名 varchar(50),
    人员编号 varchar(50),
    登陆密码 varchar(128),  -- an argon2id hash string
    权限 varchar(50),
    联系方式 varchar(50),
    备注 varchar(50)
);
CREATE UNIQUE INDEX 人员信息_人员编号 ON 人员信息 (人员编号);

CREATE TABLE 库存信息 (
    编号 serial PRIMARY KEY,
    商品名称 varchar(50),
    商品编码 varchar(50),
    商品数量 decimal(12,2) DEFAULT 0,
    商品进货价 decimal(12,2) DEFAULT 0,
    备注 varchar(50)
);
CREATE UNIQUE INDEX 库存信息_商品编码 ON 库存信息 (商品编码);

CREATE TABLE 进货信息 (
    编号 serial PRIMARY KEY,
    商品名称 varchar(50),  -- the product's 商品编码
    数量 decimal(12,2) DEFAULT 0,
    时间 date DEFAULT CURRENT_DATE,
    备注 varchar(50),
    花销 decimal(12,2)
);
CREATE INDEX 进货信息_时间 ON 进货信息 (时间);

CREATE TABLE 销售信息 (
    编号 serial PRIMARY KEY,
    销售人员 varchar(50),  -- the seller's 人员编号
    商品名称 varchar(50),  -- the product's 商品编码
    单价 decimal(12,2) DEFAULT 0,
    数量 decimal(12,2) DEFAULT 0,
    时间 date DEFAULT CURRENT_DATE,
    备注 varchar(50)
);
CREATE INDEX 销售信息_时间 ON 销售信息 (时间);
