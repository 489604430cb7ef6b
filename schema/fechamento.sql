-- A quarter closed for payment: from then on nothing of it changes until it
-- is reopened (which deletes its row here). The row keeps what was paid on
-- (the award total, the number of branches) and a SHA-256 over the
-- canonical text of the quarter's result and parameter rows, so that a row
-- changed behind the triggers' back is found at the next opening; PARTES
-- holds the same digest per branch and per parameter table, to name what
-- differs.
CREATE TABLE QUODREL_FECHAMENTO (
    TRIMESTRE        INTEGER NOT NULL,
    ANO              INTEGER NOT NULL,
    MOMENTO          TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
    USUARIO          VARCHAR(63),
    ESTACAO          VARCHAR(255),
    PREMIACAO_TOTAL  DOUBLE PRECISION NOT NULL,
    FILIAIS          INTEGER NOT NULL,
    ASSINATURA       CHAR(64) NOT NULL,
    PARTES           BLOB SUB_TYPE TEXT,
    CONSTRAINT PK_QUODREL_FECHAMENTO PRIMARY KEY (TRIMESTRE, ANO)
);

CREATE EXCEPTION QUODREL_FECHADO 'O trimestre está fechado. Reabra-o para alterar.';

SET TERM ^ ;

-- Refuses a change of a closed quarter's row, whoever sends it. Rows put
-- aside by a write in progress carry the quarter and year negated (a
-- collection's finished rows of an earlier version, the quarter plus four):
-- they belong to their quarter too, but deleting them (clearing what a dead
-- writer left) changes nothing anyone reads.
CREATE PROCEDURE QUODREL_RECUSAR_FECHADO (TRIMESTRE INTEGER, ANO INTEGER, APAGANDO SMALLINT)
AS
DECLARE VARIABLE Q INTEGER;
DECLARE VARIABLE A INTEGER;
DECLARE VARIABLE MOMENTO TIMESTAMP;
DECLARE VARIABLE USUARIO VARCHAR(63);
BEGIN
    Q = TRIMESTRE;
    A = ANO;
    IF (A IS NULL OR Q IS NULL) THEN EXIT;
    IF (A < 0) THEN
    BEGIN
        IF (APAGANDO = 1) THEN EXIT;
        A = -A;
        Q = -Q;
        IF (Q > 4) THEN Q = Q - 4;
    END
    SELECT F.MOMENTO, F.USUARIO FROM QUODREL_FECHAMENTO F WHERE F.TRIMESTRE = :Q AND F.ANO = :A
        INTO :MOMENTO, :USUARIO;
    IF (MOMENTO IS NOT NULL) THEN
        EXCEPTION QUODREL_FECHADO 'O ' || Q || 'º Trimestre de ' || A || ' está fechado desde ' ||
            LPAD(EXTRACT(DAY FROM MOMENTO), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM MOMENTO), 2, '0') || '/' ||
            EXTRACT(YEAR FROM MOMENTO) || ' (' || COALESCE(USUARIO, '') || '). Reabra-o para alterar.';
END^

CREATE TRIGGER QUODREL_FECHADO_RESULTADOS FOR QUODREL ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (NOT DELETING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (NEW.TRIMESTRE, NEW.ANO, 0);
    IF (NOT INSERTING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (OLD.TRIMESTRE, OLD.ANO, IIF(DELETING, 1, 0));
END^

CREATE TRIGGER QUODREL_FECHADO_LIMITES FOR CONFIG_QUODREL ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (NOT DELETING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (NEW.TRIMESTRE, NEW.ANO, 0);
    IF (NOT INSERTING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (OLD.TRIMESTRE, OLD.ANO, IIF(DELETING, 1, 0));
END^

CREATE TRIGGER QUODREL_FECHADO_PESOS FOR PESOS_QUODREL ACTIVE BEFORE INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (NOT DELETING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (NEW.TRIMESTRE, NEW.ANO, 0);
    IF (NOT INSERTING) THEN EXECUTE PROCEDURE QUODREL_RECUSAR_FECHADO (OLD.TRIMESTRE, OLD.ANO, IIF(DELETING, 1, 0));
END^

SET TERM ; ^
